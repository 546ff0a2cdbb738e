// "key.out": the echo of the beam element table, one line an element; the
// console shows the same lines.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

// The line of the element read as row `key`.
void append_key_line(std::string& out, std::int32_t key, std::int32_t element_id,
                     std::int32_t end_a_grid, std::int32_t end_b_grid);

}  // namespace quorlan
