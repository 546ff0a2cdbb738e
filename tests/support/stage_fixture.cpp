/*
 * Brings a run_state to where stages can be called one by one: the listing is written and opened,
 * then the folder, then the fixed outputs are created in it.
 */
#include "support/stage_fixture.h"

#include <stdexcept>

#include "listing/beam_grids.h"
#include "listing/element_check.h"

namespace quorlan::testing {

stage_fixture::stage_fixture(std::string_view listing_text) {
  dir.write("model.lis", listing_text);
  state.listing_name = "model.lis";
  // The two calls report differently: the listing's open gives true on success, the folder's gives
  // 0.
  if (!state.listing.open(dir.file("model.lis")) || state.folder.open(dir.path()) != 0) {
    throw std::runtime_error("cannot open the listing or its folder");
  }
  state.census.files.set_folder(state.folder);
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    state.outputs[i].create(state.folder, std::string(fixed_output_names[i]));
  }
}

// After this body the members go in reverse order, state before dir, so the folder is removed
// last.
stage_fixture::~stage_fixture() { state.jobs.join(); }

void stage_fixture::element_check() {
  // The qualification is needed: inside the class the plain name finds this method, not the stage.
  quorlan::element_check(state.listing, state.console, state.jobs, state.force, state.census);
}

void stage_fixture::beam_grids() {
  quorlan::beam_grids(state.listing, state.console, state.output(output_slot::key), nullptr,
                      state.elements);
}

}  // namespace quorlan::testing
