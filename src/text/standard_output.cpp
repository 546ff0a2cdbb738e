#include "text/standard_output.h"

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

}  // namespace quorlan
