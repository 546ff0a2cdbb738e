// The diagrams along the beam lines, longest line first: for each line the
// four quantities against the distance along it, the one chosen on the page
// shown, one curve for each of the first ten load cases. The number of lines
// drawn is capped, and so are their points, with a note for the lines left
// out.
#pragma once

#include <string>

#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/structure_model.h"
#include "diagrams/compute/units.h"

namespace quorlan {

inline constexpr std::size_t drawn_lines = 12;
inline constexpr std::size_t line_points = 12000;

void append_line_diagrams(std::string& page, const results_overview& overview,
                          const structure_model& structure, const unit_names& units);

}  // namespace quorlan
