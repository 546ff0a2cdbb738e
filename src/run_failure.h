// Every failure that ends a run, worded in one place. A stage says what went
// wrong and with what; the driver shows the console's line for it.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

struct run_failure {
  enum class kind { cannot_open, cannot_read, cannot_write, element_not_found, grid_not_found };
  kind what;
  std::string file;     // the file met, for the file kinds
  std::int32_t id = 0;  // the element or grid sought, for the lookups
};

run_failure cannot_open(std::string file);
run_failure cannot_read(std::string file);
run_failure cannot_write(std::string file);
run_failure element_not_found(std::int32_t id);
run_failure grid_not_found(std::int32_t id);

// The transcript's words for `failure`.
std::string console_message(const run_failure& failure);

}  // namespace quorlan
