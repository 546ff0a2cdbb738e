// value * 10^exponent in one correctly rounded operation, for the powers of
// ten that are exact doubles: the fast paths of number reading and writing
// rest on it.
#pragma once

#include <array>
#include <cstddef>

namespace quorlan {

inline constexpr int largest_exact_power_of_ten = 22;

// False when 10^|exponent| is not an exact double.
inline bool scale_by_power_of_ten(double value, long long exponent, double& scaled) {
  static constexpr std::array<double, largest_exact_power_of_ten + 1> powers = [] {
    std::array<double, largest_exact_power_of_ten + 1> table{};
    double power = 1;
    for (double& each : table) {
      each = power;
      power *= 10;
    }
    return table;
  }();
  if (exponent < -largest_exact_power_of_ten || exponent > largest_exact_power_of_ten) return false;
  scaled = exponent >= 0 ? value * powers[static_cast<std::size_t>(exponent)]
                         : value / powers[static_cast<std::size_t>(-exponent)];
  return true;
}

}  // namespace quorlan
