/*
 * Turns a range of values into an axis whose ends and ticks are whole multiples of one round step,
 * and writes its labels. make_axis() widens a range that is too narrow, has round_step() choose
 * the step, and settles the exponent and decimals that tick_label() and exponent_suffix() then
 * use, so labels and title agree.
 */
#include "diagrams/compute/nice_axis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "diagrams/compute/drawable_value.h"

namespace quorlan {

namespace {

constexpr int target_steps = 6;

struct step_choice {
  double step;
  int decimals;  // of the step in its own power of ten: 2.5 needs one
  double power;
};

// Takes the first round multiple not below a sixth of the span, which must be positive: a span of
// 13 gives 2.17 and so a step of 2.5. The small tolerance keeps a rounding error from skipping a
// fitting step.
step_choice round_step(double span) {
  double raw = span / target_steps;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double multiple : {1.0, 2.0, 2.5, 5.0}) {
    if (multiple * power >= raw * (1 - 1e-9)) return {multiple * power, multiple == 2.5, power};
  }
  // Above 5 the next power serves: a span of 40 gives 6.67 and so a step of 10.
  return {10 * power, 0, 10 * power};
}

}  // namespace

nice_axis make_axis(double low, double high, bool with_zero) {
  if (with_zero) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  if (!(high - low >= narrowest_span)) {
    double pad = std::fabs(low) >= narrowest_span ? std::fabs(low) / 2 : 1;
    low -= pad;
    high += pad;
  }
  step_choice choice = round_step(high - low);
  // 0.3 / 0.1 comes out just under 3; without the tolerance the axis would start a whole step too
  // low.
  double first = std::floor(low / choice.step + 1e-9);
  double last = std::ceil(high / choice.step - 1e-9);
  nice_axis axis;
  axis.low = first * choice.step;
  axis.high = last * choice.step;
  for (double i = first; i <= last; ++i) axis.ticks.push_back(i == 0 ? 0 : i * choice.step);
  double largest = std::max(std::fabs(axis.low), std::fabs(axis.high));
  axis.exponent = static_cast<int>(std::floor(std::log10(largest) / 3)) * 3;
  // Labels of the step's own digits, in units of 10^exponent.
  int step_power = static_cast<int>(std::lround(std::log10(choice.power)));
  // A step of 2500 under exponent 3 needs 3 - 3 + 1 = 1 decimal, for "2.5"; a step of 20000 would
  // give -1 and is held at 0.
  axis.decimals = std::max(0, axis.exponent - step_power + choice.decimals);
  return axis;
}

std::string tick_label(const nice_axis& axis, double tick) {
  char text[64];
  double scaled = tick / std::pow(10.0, axis.exponent);
  // A negative zero also equals 0, so it is never printed as "-0".
  std::snprintf(text, sizeof text, "%.*f", axis.decimals, scaled == 0 ? 0.0 : scaled);
  return text;
}

std::string exponent_suffix(const nice_axis& axis) {
  if (axis.exponent == 0) return {};
  static constexpr std::array<const char*, 10> superscripts = {"⁰", "¹", "²", "³", "⁴",
                                                               "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string power;
  for (char digit : std::to_string(std::abs(axis.exponent))) power += superscripts[digit - '0'];
  return std::string(" (×10") + (axis.exponent < 0 ? "⁻" : "") + power + ")";
}

}  // namespace quorlan
