/*
 * Turns the test's parameter into the pinning of its run and into the text that names it.
 */
#include "support/processor_runs.h"

namespace quorlan::testing {

std::string processors_name(const ::testing::TestParamInfo<processors>& info) {
  // PrintToString finds the PrintTo below through its argument's namespace, so test names and
  // printed parameters cannot differ.
  return ::testing::PrintToString(info.param);
}

void PrintTo(processors choice, std::ostream* out) {
  *out << (choice == processors::every ? "EveryProcessor" : "OneProcessor");
}

run_result processor_runs::run_on(const scratch_dir& dir, std::string_view listing_name,
                                  rlim_t open_files) const {
  return run_in(dir, {std::string(listing_name) + "\n", open_files, GetParam() == processors::one});
}

}  // namespace quorlan::testing
