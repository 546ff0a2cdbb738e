// One diagram of the page as inline SVG: a quantity against x, one path per
// curve slot (load case) in its colour, the envelope band of
// absolute_values.out on top where there is one, round-number axes and a
// zero line. Every path carries what its points show when hovered.
#pragma once

#include <cstddef>
#include <string>

#include "diagrams/results_overview.h"

namespace quorlan {

// The plot area's width in pixels: one pixel per reduced column.
inline constexpr std::size_t plot_columns = 600;

// The colour of a curve slot: ten that stay apart, then a calm grey.
const char* curve_colour(std::size_t slot);

void append_diagram_svg(std::string& page, const results_overview& overview, std::size_t quantity);

// `text` with &, <, > and " written as HTML writes them.
void append_escaped(std::string& page, std::string_view text);

}  // namespace quorlan
