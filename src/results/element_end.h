// Which end of a beam element a force line is for: every element has a
// line at end A and one at end B in each force section.
#pragma once

#include <cstdint>

namespace quorlan {

enum class element_end : std::uint8_t { a, b };

}  // namespace quorlan
