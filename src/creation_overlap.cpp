/*
 * Decides at construction whether the stages run beside the making of the census's files, and
 * settles the outcome in end(). Meanwhile console and standard error are held; made() then picks
 * between release(), which shows what was held, and take_back(), which discards it. Both clear
 * overlapping_, so a later end() returns at once.
 */
#include "creation_overlap.h"

#include <string>
#include <utility>

#include "listing/element_check.h"
#include "run_state.h"

namespace quorlan {

creation_overlap::creation_overlap(run_state& state, bool streams_apart) : state_(state) {
  bool regular = true;
  for (const out_file& out : state.outputs) regular = regular && out.is_regular_file();
  overlapping_ =
      state.jobs.has_workers() && !state.census.files.all_made_ahead() && regular && streams_apart;
  if (!overlapping_) {
    name_element_files(state.census, state.console);
    return;
  }
  state.console.hold(most_held, [this] {
    // Mid-stage: what the stages wrote is taken back only once they have stopped.
    if (!made()) throw files_not_made{};
    release();
  });
  state.standard_error.hold();
}

void creation_overlap::end() {
  if (!overlapping_) return;
  if (made()) {
    release();
    return;
  }
  take_back();
  if (making_failure_) std::rethrow_exception(making_failure_);
  name_element_files(state_.census, state_.console);
}

bool creation_overlap::made() {
  // A failure once caught is kept, so that end(), called after the hold's callback has thrown,
  // gets the same answer without finishing the making again.
  if (making_failure_) return false;
  try {
    return state_.census.files.finish_making();
  } catch (...) {
    making_failure_ = std::current_exception();
    return false;
  }
}

// The files are named before what the stages showed, as when they are made first.
void creation_overlap::release() {
  // Cleared before anything below can throw, so that an end() that follows does not release twice.
  overlapping_ = false;
  std::string held = state_.console.take_held();
  name_element_files(state_.census, state_.console);
  state_.console.show_held(std::move(held));
  state_.standard_error.release();
}

void creation_overlap::take_back() {
  overlapping_ = false;
  state_.console.take_held();
  state_.standard_error.drop_held();
  for (out_file& out : state_.outputs) out.empty_again();
  state_.census.files.empty_again();
}

}  // namespace quorlan
