/*
 * Checks the text that curves and envelope bands become on a diagram: the SVG path data and the
 * lists of values stored beside it. Small helpers build axes, reduced curves and bands by hand, a
 * pixel_map turns values into whole pixels, and the strings appended by the functions under test
 * are compared character by character. The first test pins the plot's size and the value scale,
 * and the pixel numbers in the later expectations follow from it.
 */
#include "diagrams/draw/svg_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/draw/page_theme.h"

namespace quorlan {
namespace {

// The plot area starts at pixel 84 and is 600 wide; its 210 pixels from 14
// down to 224 show 10 to -10, 10.5 pixels per unit.
nice_axis axis_over(double low, double high) {
  nice_axis axis;
  axis.low = low;
  axis.high = high;
  return axis;
}

// `columns` holds one plot column per value, while `joined` holds one entry per neighbouring pair,
// so it is one shorter: joined[i] tells whether a line is drawn from point i to point i + 1.
reduced_curve curve_of(const std::vector<std::size_t>& columns, const std::vector<double>& values,
                       const std::vector<bool>& joined) {
  reduced_curve curve;
  for (double value : values) curve.points.push_back({.value = value});
  curve.columns = columns;
  curve.joined = joined;
  return curve;
}

TEST(SvgPath, MapsValuesToThePlotsPixels) {
  // The pixel numbers in these tests are worked out from these constants, so a changed layout
  // stops here first instead of showing up as many wrong paths.
  ASSERT_EQ(plot_left, 84);
  ASSERT_EQ(plot_top, 14);
  ASSERT_EQ(plot_height, 210);
  ASSERT_EQ(plot_columns, 600u);
  nice_axis x = axis_over(0, 10);
  nice_axis y = axis_over(-10, 10);
  pixel_map map{x, y};
  EXPECT_DOUBLE_EQ(map.px(0), 84);
  EXPECT_DOUBLE_EQ(map.px(5), 384);
  EXPECT_DOUBLE_EQ(map.px(10), 684);
  EXPECT_EQ(map.py(10), 14);
  EXPECT_EQ(map.py(0), 119);
  EXPECT_EQ(map.py(-10), 224);
  EXPECT_EQ(map.py(5), 67);    // 66.5, rounded away from zero
  EXPECT_EQ(map.py(-5), 172);  // 171.5
}

TEST(SvgPath, StepsFromPointToPointRelatively) {
  struct path_case {
    const char* what;
    reduced_curve curve;
    std::string d;
  };
  // For the third case, values 0, 10, -10 and 5 lie at pixels 119, 14, 224 and 67. The steps are
  // therefore -105, 210 and -157, and the unjoined last pair moves with `m` instead of drawing.
  const path_case cases[] = {
      {"no points", curve_of({}, {}, {}), ""},
      {"one point", curve_of({0}, {0}, {}), "M84 119"},
      {"a step within a column, one to the right, then a gap",
       curve_of({0, 0, 3, 5}, {0, 10, -10, 5}, {true, true, false}), "M84 119v-105l3 210m2 -157"},
      {"a gap within a column", curve_of({7, 7}, {0, 10}, {false}), "M91 119m0 -105"},
      {"back to the left", curve_of({600, 2}, {-10, -10}, {true}), "M684 224l-598 0"},
  };
  nice_axis x = axis_over(0, 1);
  nice_axis y = axis_over(-10, 10);
  for (const path_case& c : cases) {
    std::string d;
    append_curve_path(d, c.curve, pixel_map{x, y});
    EXPECT_EQ(d, c.d) << c.what;
  }
}

// The fields of a point are element, grid, x and value. Numbers keep five significant digits, so
// 1234567 becomes 1.2346e+06.
TEST(SvgPath, ListsWhatEachCurvePointShows) {
  reduced_curve curve;
  curve.points.push_back({.x = 2.5, .value = 112.5, .element = 101, .grid = 2, .load_case = 1});
  curve.points.push_back({.x = 0, .value = -60, .element = 101, .grid = 1, .load_case = 12});
  curve.points.push_back(
      {.x = 1234567, .value = 0.000123456, .element = -4, .grid = 2147483647, .load_case = 3});
  std::string p;
  append_curve_points(p, curve);
  // The load case is the path's own (data-case), not each point's.
  EXPECT_EQ(p, "101 2 2.5 112.5;101 1 0 -60;-4 2147483647 1.2346e+06 0.00012346");
  std::string none;
  append_curve_points(none, reduced_curve{});
  EXPECT_EQ(none, "");
}

envelope_band band_of(const std::vector<std::size_t>& columns, const std::vector<double>& highs,
                      const std::vector<double>& lows) {
  envelope_band band;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    band.columns.push_back({columns[i], {.value = highs[i]}, {.value = lows[i]}});
  }
  return band;
}

// Up the largest values, back along the smallest: a beam that only sags
// has a band below zero only.
TEST(SvgPath, DrawsTheBandAlongItsUpperEdgeAndBack) {
  nice_axis x = axis_over(0, 1);
  nice_axis y = axis_over(-10, 10);
  std::string d;
  // Highs 10, 5, 0 give pixels 14, 67, 119 from left to right; lows 0, -5, -10 give 119, 172, 224
  // from right to left.
  append_band_path(d, band_of({0, 2, 9}, {10, 5, 0}, {-10, -5, 0}), pixel_map{x, y});
  EXPECT_EQ(d, "M84 14L86 67L93 119L93 119L86 172L84 224Z");
  std::string sags;
  append_band_path(sags, band_of({0, 9}, {0, -5}, {-5, -10}), pixel_map{x, y});
  EXPECT_EQ(sags, "M84 119L93 172L93 224L84 172Z");
  std::string none;
  append_band_path(none, envelope_band{}, pixel_map{x, y});
  EXPECT_EQ(none, "");
}

TEST(SvgPath, ListsWhatEachBandPointShows) {
  envelope_band band;
  band.columns.push_back({0,
                          {.x = 0, .value = 10, .element = 101, .grid = 1, .load_case = 1},
                          {.x = 0, .value = -4, .element = 101, .grid = 1, .load_case = 3}});
  band.columns.push_back({5,
                          {.x = 2.5, .value = 112.5, .element = 102, .grid = 2, .load_case = 3},
                          {.x = 2.5, .value = 0, .element = 101, .grid = 2, .load_case = 2}});
  // With two load cases in the table, number 3 is the first combination, so the points with
  // load_case 3 show its label instead of a number.
  load_case_table cases(2, {"ULS 1;a"});
  std::string p;
  append_band_points(p, band, cases);
  // Along the upper edge, then back along the lower one; a combination's
  // blanks and semicolons as no-break spaces, so the fields stay apart.
  EXPECT_EQ(p,
            "1 0 10 1 101;2 2.5 112.5 ULS\u00a01\u00a0a 102;2 2.5 0 2 101;1 0 -4 "
            "ULS\u00a01\u00a0a 101");
}

}  // namespace
}  // namespace quorlan
