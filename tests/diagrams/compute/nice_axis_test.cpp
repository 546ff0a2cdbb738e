#include "diagrams/compute/nice_axis.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlan {
namespace {

struct axis_case {
  double low;
  double high;
  bool with_zero;
  double axis_low;
  double axis_high;
  std::string labels;  // of the ticks, apart by a space
  std::string suffix;
};

TEST(NiceAxis, TakesRoundStepsAndOnePowerOfTenForItsLabels) {
  const axis_case cases[] = {
      {0, 10, false, 0, 10, "0 2 4 6 8 10", ""},
      // A step of 2.5 needs one more decimal than its power of ten.
      {-0.3, 1.2, true, -0.5, 1.25, "-0.50 -0.25 0.00 0.25 0.50 0.75 1.00 1.25", ""},
      // Steps of 1000 to 5000 would be more than six: 10000, shown in thousands.
      {0, 45000, false, 0, 50000, "0 10 20 30 40 50", " (×10³)"},
      {0, 1.5e6, false, 0, 1.5e6, "0.00 0.25 0.50 0.75 1.00 1.25 1.50", " (×10⁶)"},
      {0, 0.004, false, 0, 0.004, "0 1 2 3 4", " (×10⁻³)"},
      // Widened to whole steps at both ends.
      {-13, 31, false, -20, 40, "-20 -10 0 10 20 30 40", ""},
      // Only zero reaches out to it.
      {20, 30, true, 0, 30, "0 5 10 15 20 25 30", ""},
      {20, 30, false, 20, 30, "20 22 24 26 28 30", ""},
      // A single value is padded by half of itself, zero by one.
      {5, 5, false, 2, 8, "2 3 4 5 6 7 8", ""},
      {0, 0, true, -1, 1, "-1.0 -0.5 0.0 0.5 1.0", ""},
      // Spans of the smallest doubles, whose steps no double holds, are
      // drawn as zero is.
      {0, 4.9407e-324, true, -1, 1, "-1.0 -0.5 0.0 0.5 1.0", ""},
      {1e-300, 3e-300, false, -1, 1, "-1.0 -0.5 0.0 0.5 1.0", ""},
      // A span wider than any drawn still steps within the doubles.
      {-1e300, 1e300, true, -1e300, 1e300, "-1.0 -0.5 0.0 0.5 1.0", " (×10³⁰⁰)"},
      {1e-289, 2e-289, false, 1e-289, 2e-289, "100 120 140 160 180 200", " (×10⁻²⁹¹)"},
  };
  for (const axis_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.low << ", " << c.high << "]");
    nice_axis axis = make_axis(c.low, c.high, c.with_zero);
    EXPECT_DOUBLE_EQ(axis.low, c.axis_low);
    EXPECT_DOUBLE_EQ(axis.high, c.axis_high);
    std::string labels;
    for (double tick : axis.ticks) {
      if (!labels.empty()) labels += ' ';
      labels += tick_label(axis, tick);
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.low);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.high);
    EXPECT_EQ(exponent_suffix(axis), c.suffix);
  }
}

TEST(NiceAxis, LabelsZeroWithoutASign) {
  nice_axis axis;
  axis.decimals = 1;
  EXPECT_EQ(tick_label(axis, -0.0), "0.0");
  axis.exponent = -3;
  EXPECT_EQ(tick_label(axis, -0.0), "0.0");
  EXPECT_EQ(tick_label(axis, -0.0025), "-2.5");
}

TEST(NiceAxis, NamesNegativeAndManyDigitExponents) {
  nice_axis axis;
  axis.exponent = -12;
  EXPECT_EQ(exponent_suffix(axis), " (×10⁻¹²)");
  axis.exponent = 300;
  EXPECT_EQ(exponent_suffix(axis), " (×10³⁰⁰)");
}

}  // namespace
}  // namespace quorlan
