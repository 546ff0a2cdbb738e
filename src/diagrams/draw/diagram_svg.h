// One diagram of the page as inline SVG: a quantity against x, one path per
// curve slot (load case or combination, named by data-case) in its colour,
// the band of the signed envelope on top where there is one, round-number
// axes named with their units and a zero line. Every path carries what its
// points show when hovered.
#pragma once

#include <cstddef>
#include <string>

#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/units.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

void append_diagram_svg(std::string& page, const results_overview& overview, std::size_t quantity,
                        const unit_names& units);

}  // namespace quorlan
