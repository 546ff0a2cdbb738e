// Finding the element and the grid of a force row.
#pragma once

#include <cstdint>

namespace quorlan {

struct run_state;

// Sets the end grids of the element of the current force row, from its last
// definition; ends the run when no definition names it.
void lookup_element(run_state& state);

// Sets the current coordinates to those of the first grid row with `grid_id`
// and raises that grid's envelopes with the current force row; ends the run
// when no grid has that id.
void find_grid(run_state& state, std::int32_t grid_id);

}  // namespace quorlan
