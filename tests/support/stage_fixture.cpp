#include "support/stage_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "listing/beam_grids.h"
#include "listing/element_check.h"

namespace quorlan::testing {

stage_fixture::stage_fixture(std::string_view listing_text)
    : previous_folder_(std::filesystem::current_path().string()) {
  dir.write("model.lis", listing_text);
  std::filesystem::current_path(dir.path());
  state.listing_name = "model.lis";
  if (!state.listing.open("model.lis")) throw std::runtime_error("cannot open the listing");
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    state.outputs[i].create(std::string(fixed_output_names[i]));
  }
}

stage_fixture::~stage_fixture() { std::filesystem::current_path(previous_folder_); }

void stage_fixture::element_check() {
  quorlan::element_check(state.listing, state.console, state.helpers, state.force, state.census);
}

void stage_fixture::beam_grids() {
  quorlan::beam_grids(state.listing, state.console, state.output(output_slot::key), nullptr,
                      state.elements);
}

}  // namespace quorlan::testing
