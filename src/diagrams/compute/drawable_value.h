// Which numbers a page can draw. Spans, steps and pixels are worked out in
// doubles, which lose their powers of ten below about 1e-308: a value near
// that end would draw as nan or a pixel billions away. The structure view
// keeps its forces as floats, which end at about 3.4e38.
#pragma once

#include <cmath>

namespace quorlan {

// Of larger magnitude, a value is left out of every drawing as inf and nan
// are (the tables still give it): each drawing can hold it, and any span of
// drawn values, its steps and its pixels stay finite.
inline constexpr double largest_drawn = 1e38;

// A narrower span of values or positions is drawn as a single value, as a
// span of none is: its steps would be powers of ten that doubles cannot hold.
inline constexpr double narrowest_span = 1e-290;

inline bool drawable_value(double value) { return std::fabs(value) <= largest_drawn; }

}  // namespace quorlan
