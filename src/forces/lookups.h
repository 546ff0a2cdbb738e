// Finding the element and the grid of a force row.
#pragma once

#include <cstdint>
#include <string>

#include "listing/element_table.h"
#include "listing/grid_table.h"

namespace quorlan {

// The last definition of `element_id`; null, with `failure` set to the
// run's message, when no definition names it.
const element_row* lookup_element(const element_table& elements, std::int32_t element_id,
                                  std::string& failure);

// The first grid row with `grid_id`; node_table::no_row, with `failure` set
// to the run's message, when no grid has that id.
std::size_t find_grid(const node_table& node, std::int32_t grid_id, std::string& failure);

}  // namespace quorlan
