// A failure that ends quorlan-diagrams: the message after "quorlan-diagrams: "
// on standard error, and exit status 1, or that of a bad usage, which only
// the results can tell (a combination of a case they do not hold).
#pragma once

#include <cstdint>
#include <string>

#include "results/fixed_outputs.h"

namespace quorlan {

struct diagrams_failure {
  std::string message;
  bool bad_usage = false;
};

// "'PATH': REASON" with the system's text for `error` (an errno value).
diagrams_failure file_failure(const std::string& path, int error);

// "PATH:LINE: REASON", for a line of a result file.
diagrams_failure line_failure(const std::string& path, std::uint64_t line,
                              const std::string& reason);

// The reason given for a line that is not in the format of a result file.
inline std::string not_a_line_of(output_slot file) {
  return "not a line of " + std::string(output_name(file));
}

}  // namespace quorlan
