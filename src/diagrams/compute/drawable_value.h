// Which numbers a page can draw. Spans, steps and pixels are worked out in
// doubles, which overflow beyond about 1.8e308 and lose their powers of ten
// below about 1e-308: a value near either end would draw as inf, nan or a
// pixel billions away.
#pragma once

#include <cmath>

namespace quorlan {

// Of larger magnitude, a value is left out of the drawings as inf and nan
// are (the tables still give it): any span of drawn values, its steps and
// its pixels then stay finite.
inline constexpr double largest_drawn = 1e300;

// A narrower span of values or positions is drawn as a single value, as a
// span of none is: its steps would be powers of ten that doubles cannot hold.
inline constexpr double narrowest_span = 1e-290;

inline bool drawable_value(double value) { return std::fabs(value) <= largest_drawn; }

}  // namespace quorlan
