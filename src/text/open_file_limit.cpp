#include "text/open_file_limit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace quorlan {

namespace {

// Larger tables are grown when a run comes to need them: a few doublings.
constexpr rlim_t most_descriptors_made_room_for = rlim_t{1} << 16;

rlim_t raised_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised{limit.rlim_max, limit.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur;
}

// A descriptor made at the top of the table makes the kernel size the
// table for it; the table stays that large once it is closed.
void make_room_for(rlim_t descriptors) {
  rlim_t top = std::min(descriptors, most_descriptors_made_room_for);
  if (top == 0) return;
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, static_cast<int>(top - 1));
  if (fd >= 0) ::close(fd);
}

std::size_t limit_with_room() {
  rlim_t limit = raised_limit();
  make_room_for(limit);
  return static_cast<std::size_t>(limit);
}

}  // namespace

std::size_t open_file_limit() {
  static const std::size_t limit = limit_with_room();
  return limit;
}

}  // namespace quorlan
