// An axis with round-number ticks (steps of 1, 2, 2.5 or 5 times a power of
// ten), labelled in engineering notation: one power of ten that is a
// multiple of three for the whole axis, named in its title.
#pragma once

#include <string>
#include <vector>

namespace quorlan {

struct nice_axis {
  double low = 0;
  double high = 1;
  std::vector<double> ticks;
  int exponent = 0;  // labels are tick / 10^exponent
  int decimals = 0;  // of the labels
};

// The axis over [low, high] (drawable values), widened to whole steps; with
// `with_zero` it reaches 0 too.
nice_axis make_axis(double low, double high, bool with_zero);

std::string tick_label(const nice_axis& axis, double tick);
// " (×10³)" for an exponent of 3, empty for 0.
std::string exponent_suffix(const nice_axis& axis);

}  // namespace quorlan
