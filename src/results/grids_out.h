// "grids.out": the echo of the grid table, a block of seven lines a grid.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

// The block of the grid read as row `row_number`.
void append_grid_block(std::string& out, std::int32_t row_number, std::int32_t id, double x,
                       double y, double z);

}  // namespace quorlan
