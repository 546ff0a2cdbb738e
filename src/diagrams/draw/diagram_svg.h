// One diagram of the page as inline SVG: a quantity against x, one path per
// curve slot (load case) in its colour, the envelope band of
// absolute_values.out on top where there is one, round-number axes and a
// zero line. Every path carries what its points show when hovered.
#pragma once

#include <cstddef>
#include <string>

#include "diagrams/compute/results_overview.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

void append_diagram_svg(std::string& page, const results_overview& overview, std::size_t quantity);

}  // namespace quorlan
