#include "text/standard_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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

bool leads_to_standard_output(const std::string& path) {
  struct stat out, named;
  return ::fstat(STDOUT_FILENO, &out) == 0 &&
         (!S_ISCHR(out.st_mode) || ::isatty(STDOUT_FILENO) == 1) &&
         ::stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

}  // namespace quorlan
