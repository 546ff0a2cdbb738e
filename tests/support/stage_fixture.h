// Runs stages in this process on a scratch folder: the listing is opened
// and the fixed files created there as a run does before its stages.
#pragma once

#include <string>
#include <string_view>

#include "run_state.h"
#include "support/scratch_run.h"

namespace quorlan::testing {

class stage_fixture {
 public:
  explicit stage_fixture(std::string_view listing_text);
  // Waits for the stages' jobs, before what they use goes.
  ~stage_fixture();
  stage_fixture(const stage_fixture&) = delete;
  stage_fixture& operator=(const stage_fixture&) = delete;

  // The stages, on this run's listing and streams.
  void element_check();
  void beam_grids();

  scratch_dir dir;
  run_state state;
};

}  // namespace quorlan::testing
