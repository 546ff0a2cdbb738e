// A failure that ends quorlan-diagrams: the message after "quorlan-diagrams: "
// on standard error, and exit status 1.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

struct diagrams_failure {
  std::string message;
};

// "'PATH': REASON" with the system's text for `error` (an errno value).
diagrams_failure file_failure(const std::string& path, int error);

// "PATH:LINE: REASON", for a line of a result file.
diagrams_failure line_failure(const std::string& path, std::uint64_t line,
                              const std::string& reason);

}  // namespace quorlan
