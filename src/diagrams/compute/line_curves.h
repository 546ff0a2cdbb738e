// The diagrams of one beam line: each quantity of each load case and
// combination with a colour of its own against the distance along the line,
// reduced to pixel columns as the diagrams against x are.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "diagrams/compute/beam_lines.h"
#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/envelope_band.h"
#include "diagrams/compute/id_table.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/nice_axis.h"
#include "diagrams/compute/results_overview.h"

namespace quorlan {

struct line_curves {
  nice_axis distance_axis;
  // Per quantity and curve slot; a slot no member holds stays empty.
  std::array<std::array<reduced_curve, curve_slots>, diagram_count> curves;
};

line_curves reduce_line(const beam_line& line, std::span<const member> members,
                        const member_forces& forces, std::size_t columns);

// The row of each grid in `grids`, by its id.
id_table<std::size_t> grid_rows(const std::vector<grid_envelope>& grids);

// The signed envelopes along `line` at its grids, over `columns` columns of
// `axis`, the distance along it; a grid missing from `rows` is left out.
std::array<envelope_band, envelope_count> line_bands(const beam_line& line,
                                                     std::span<const member> members,
                                                     const std::vector<grid_envelope>& grids,
                                                     const id_table<std::size_t>& rows,
                                                     const nice_axis& axis, std::size_t columns);

}  // namespace quorlan
