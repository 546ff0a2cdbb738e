// The diagrams of one beam line: each quantity of each load case with a
// colour of its own against the distance along the line, reduced to pixel
// columns as the diagrams against x are.
#pragma once

#include <array>
#include <cstddef>

#include "diagrams/compute/beam_lines.h"
#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/nice_axis.h"
#include "diagrams/compute/results_overview.h"

namespace quorlan {

struct line_curves {
  nice_axis distance_axis;
  // Per quantity and load case; the slot of the later cases stays empty.
  std::array<std::array<reduced_curve, curve_slots>, diagram_count> curves;
};

line_curves reduce_line(const beam_line& line, const std::vector<member>& members,
                        std::size_t columns);

}  // namespace quorlan
