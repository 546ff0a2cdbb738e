// A fixture for runs whose bytes must not depend on the worker threads: each
// test runs once on every processor the process may use and once pinned to
// one, where the run has no workers.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "support/scratch_run.h"

namespace quorlan::testing {

enum class processors { every, one };

// What to instantiate a suite with, and the names its tests take:
//   using SomeSuite = testing::processor_runs;
//   INSTANTIATE_TEST_SUITE_P(, SomeSuite, ::testing::ValuesIn(testing::every_and_one),
//                            testing::processors_name);
inline constexpr std::array<processors, 2> every_and_one = {processors::every, processors::one};
// "EveryProcessor" or "OneProcessor", in test names and where GoogleTest
// prints the parameter.
std::string processors_name(const ::testing::TestParamInfo<processors>& info);
void PrintTo(processors choice, std::ostream* out);

class processor_runs : public ::testing::TestWithParam<processors> {
 protected:
  // run_on (scratch_run.h) on this test's processors, with at most
  // `open_files` files open when it is not 0.
  run_result run_on(const scratch_dir& dir, std::string_view listing_name,
                    rlim_t open_files = 0) const;
};

}  // namespace quorlan::testing
