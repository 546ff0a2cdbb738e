// A failure that ends quorlan-diagrams: the message after "quorlan-diagrams: "
// on standard error, and exit status 1.
#pragma once

#include <string>

namespace quorlan {

struct diagrams_failure {
  std::string message;
};

// "'PATH': REASON" with the system's text for `error` (an errno value).
diagrams_failure file_failure(const std::string& path, int error);

}  // namespace quorlan
