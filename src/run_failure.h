// A failure that ends the run: its console message and exit status 1.
#pragma once

#include <string>

namespace quorlan {

struct run_failure {
  std::string message;
};

}  // namespace quorlan
