/*
 * Opens /dev/null on whichever of descriptors 0 to 2 is closed, then keeps one snapshot of the
 * open descriptors, which later questions search; files opened before that call would count as
 * given.
 */
#include "text/standard_streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace quorlan {

namespace {

std::optional<std::vector<int>> given;  // in the order /proc lists them

std::vector<int> open_descriptors() {
  std::vector<int> open;
  DIR* listed = ::opendir("/proc/self/fd");
  if (listed == nullptr) return open;
  while (const dirent* entry = ::readdir(listed)) {
    int fd = -1;
    const char* end = entry->d_name + std::strlen(entry->d_name);
    auto [last, error] = std::from_chars(entry->d_name, end, fd);
    if (error == std::errc{} && last == end && fd != ::dirfd(listed)) open.push_back(fd);
  }
  ::closedir(listed);
  return open;
}

}  // namespace

void hold_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // open() takes the lowest free number, and the lower ones are filled by now, so it lands on fd
    // itself.
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDONLY);
  }
  given = open_descriptors();
}

bool given_at_start(int fd) {
  return !given || std::find(given->begin(), given->end(), fd) != given->end();
}

}  // namespace quorlan
