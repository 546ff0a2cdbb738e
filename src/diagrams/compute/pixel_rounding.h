// std::lround for the pixels of a view, which it rounds millions of: the
// library's is a call of its own, this one a few instructions inline, with
// the same result for every value.
#pragma once

#include <cmath>

namespace quorlan {

inline long round_to_pixel(double value) {
  // Within 2^52 the integer part and the remainder below are exact.
  constexpr double exact = 4503599627370496.0;
  if (!(std::fabs(value) < exact)) return std::lround(value);
  auto whole = static_cast<long>(value);  // towards zero
  double rest = value - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

}  // namespace quorlan
