// Values for the round trips of the result lines: the edges of the formats
// first, then values of every size and random bit patterns.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorlan::testing {

inline std::vector<double> written_reals(std::size_t count) {
  using limits = std::numeric_limits<double>;
  // Edges of the formats. The largest double is about 1.79769e308; four decimals round it up to
  // 1.7977e+308, which is out of range and reads back as infinity. 9.99995 and 9.99994999 lie at
  // and just below the point where four decimals carry over to 1.0000e+001. 1e22 is the last power
  // of ten that is an exact double, 1e23 the first that is not.
  std::vector<double> values = {0.0,
                                -0.0,
                                limits::denorm_min(),
                                -limits::denorm_min(),
                                limits::min(),
                                limits::max(),
                                -limits::max(),
                                limits::infinity(),
                                -limits::infinity(),
                                limits::quiet_NaN(),
                                -limits::quiet_NaN(),
                                1.0,
                                -1.0,
                                9.99995,
                                9.99994999,
                                99999.5,
                                1.5e-5,
                                -2.25e-3,
                                1e-22,
                                1e22,
                                1e23,
                                9.99995e99,
                                1e100,
                                -1e-100,
                                1.2345e-308,
                                2.5e-320,
                                1e300,
                                6.0221e23};
  // The fixed seed gives the same values on each run, so a failing line can be met again.
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> exponent(-1100, 1100);
  // A count below the number of edges still returns all of them, so the result may be longer than
  // asked.
  while (values.size() < count) {
    std::uint64_t bits = random();
    // Every third value is a raw bit pattern. The others take the upper 53 bits as the magnitude
    // and the lowest bit, which the shift drops, as the sign. Powers from -1100 to 1100 reach past
    // both ends of the double range, so zeros and infinities turn up too.
    values.push_back(values.size() % 3 == 0
                         ? std::bit_cast<double>(bits)
                         : std::ldexp(static_cast<double>(bits >> 11), exponent(random) - 53) *
                               (bits % 2 == 0 ? 1 : -1));
  }
  return values;
}

inline std::vector<std::int32_t> written_ids(std::size_t count) {
  using limits = std::numeric_limits<std::int32_t>;
  // From one character to the eleven of the smallest id, so lines of many widths are written.
  std::vector<std::int32_t> ids = {
      0, 1, -1, limits::max(), limits::min(), limits::max() - 1, limits::min() + 1, 101, 99999999};
  std::mt19937 random(12);
  while (ids.size() < count) ids.push_back(static_cast<std::int32_t>(random()));
  return ids;
}

// The same double, -0 and the sign of a nan told apart.
inline bool same_double(double a, double b) {
  // Two nans count as the same when their signs agree; their other bits may differ, since the text
  // does not carry them.
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace quorlan::testing
