#include "text/standard_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "text/file_identity.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

// Standard output is one for the whole process, and so is its failure.
int first_error = 0;

}  // namespace

void write_standard_output(std::string_view text) {
  if (first_error == 0) first_error = write_all(STDOUT_FILENO, text.data(), text.size());
}

int standard_output_error() { return first_error; }

std::string standard_output_failure(int error) {
  return std::string("write error on standard output: ") + std::strerror(error);
}

bool keeps_a_stream(const struct stat& info, const std::string& path) {
  if (!S_ISCHR(info.st_mode)) return true;
  // Opened without becoming the controlling terminal, and closed at once.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  bool terminal = fd >= 0 && ::isatty(fd) == 1;
  if (fd >= 0) ::close(fd);
  return terminal;
}

bool leads_to_standard_output(const std::string& path) {
  struct stat out, named;
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 &&
         file_identity::of(out).is(named) && keeps_a_stream(named, path);
}

}  // namespace quorlan
