#include "diagrams/compute/results_overview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quorlan {
namespace {

summary_line force(std::int32_t element, std::int32_t grid, element_end end, double x, double bm1,
                   double shear1) {
  summary_line line;
  line.element = element;
  line.grid = grid;
  line.end = end;
  line.position = {x, 0, 0};
  line.forces = {bm1, bm1 / 10, shear1, shear1 / 10, 0, 0};
  return line;
}

constexpr element_end A = element_end::a;
constexpr element_end B = element_end::b;

// Grids 1 to 3 at x 0, 2 and 4, grid 2 defined twice.
const grid_index three_grids({{1, 0, 40, 10}, {2, 2, 50, 30}, {3, 4, 20, 30}, {2, 2, 0, 0}});

results_overview finish(results_gatherer& gatherer) {
  gatherer.finish();
  std::vector<results_gatherer> parts;
  parts.push_back(std::move(gatherer));
  return merge_parts(three_grids, parts);
}

// A grid's first row, whether the ids run with few gaps or lie far apart.
TEST(ResultsOverview, FindsTheFirstRowOfEachGrid) {
  struct layout {
    const char* name;
    std::vector<std::int32_t> ids;  // by row
    std::vector<std::int32_t> absent;
  };
  const layout layouts[] = {
      {"few gaps", {-3, 0, 4, 1, -3, 2, 4}, {-4, -2, -1, 3, 5, 2000000000}},
      {"far apart", {900000, -2000000000, 7, 2000000000, 7}, {0, 8, 899999, -1999999999}},
      {"one grid", {42, 42}, {41, 43}},
  };
  for (const layout& each : layouts) {
    SCOPED_TRACE(each.name);
    std::vector<envelope_line> lines;
    for (std::int32_t id : each.ids) lines.push_back({id, 0, 0, 0});
    grid_index grids(lines);
    for (std::size_t row = 0; row < each.ids.size(); ++row) {
      std::size_t first = 0;
      while (each.ids[first] != each.ids[row]) ++first;
      EXPECT_EQ(grids.row_of(each.ids[row]), first) << each.ids[row];
    }
    for (std::int32_t id : each.absent) EXPECT_EQ(grids.row_of(id), std::nullopt) << id;
  }
  EXPECT_EQ(grid_index({}).row_of(0), std::nullopt);
}

TEST(ResultsOverview, NumbersLoadCasesByThePairsOfEachElement) {
  results_gatherer gatherer(three_grids, 100);
  std::vector<std::pair<summary_line, std::uint32_t>> lines = {
      {force(101, 1, A, 0, -40, 10), 1}, {force(101, 2, B, 2, 30, 10), 1},
      {force(102, 2, A, 2, 30, -30), 1}, {force(102, 3, B, 4, 0, -30), 1},
      {force(101, 1, A, 0, 0, 5), 2},    {force(101, 2, B, 2, -50, 5), 2},
      {force(102, 2, A, 2, 20, 0), 2},  // a section that ends after end A
      {force(102, 2, A, 2, 20, 0), 3},   {force(102, 3, B, 4, 20, 0), 3},
  };
  for (const auto& [line, load_case] : lines) {
    ASSERT_EQ(gatherer.add(line), "");
    EXPECT_EQ(gatherer.last_load_case(), load_case);
  }
  results_overview overview = finish(gatherer);
  EXPECT_EQ(overview.force_lines, 9u);
  EXPECT_EQ(overview.elements, 2u);
  EXPECT_EQ(overview.load_cases, 3u);
  EXPECT_EQ(overview.left_out, 0u);
  EXPECT_EQ(overview.disagreements, 0u);

  const largest_value& bm1_largest = overview.largest[bm1];
  EXPECT_EQ(bm1_largest.value, -50);
  EXPECT_EQ(bm1_largest.element, 101);
  EXPECT_EQ(bm1_largest.grid, 2);
  EXPECT_EQ(bm1_largest.x, 2);
  EXPECT_EQ(bm1_largest.load_case, 2u);
  // Of equal sizes the first line stays: 30 at 102's end A, load case 1.
  EXPECT_EQ(overview.largest[shear1].value, -30);
  EXPECT_EQ(overview.largest[shear1].grid, 2);
  EXPECT_EQ(overview.largest[shear1].load_case, 1u);

  ASSERT_EQ(overview.grids.size(), 4u);
  // Grid 2's BM1: 30, 30 (case 1), -50, 20 (case 2), 20 (case 3); shear1:
  // 10, -30 (case 1), 5, 0 (case 2), 0 (case 3).
  const grid_envelope& grid2 = overview.grids[1];
  const signed_extremes& bm1_at_2 = grid2.summary.forces[0];
  EXPECT_EQ(bm1_at_2.largest.value, 30);  // of equal values the first
  EXPECT_EQ(bm1_at_2.largest.element, 101);
  EXPECT_EQ(bm1_at_2.largest.load_case, 1u);
  EXPECT_EQ(bm1_at_2.smallest.value, -50);
  EXPECT_EQ(bm1_at_2.smallest.element, 101);
  EXPECT_EQ(bm1_at_2.smallest.load_case, 2u);
  const signed_extremes& shear1_at_2 = grid2.summary.forces[1];
  EXPECT_EQ(shear1_at_2.largest.value, 10);
  EXPECT_EQ(shear1_at_2.largest.element, 101);
  EXPECT_EQ(shear1_at_2.smallest.value, -30);
  EXPECT_EQ(shear1_at_2.smallest.element, 102);
  EXPECT_EQ(shear1_at_2.smallest.load_case, 1u);
  // |max| over the cases, as absolute_values.out has it: 50 and 30.
  EXPECT_EQ(grid2.case_size[0], 50);
  EXPECT_EQ(grid2.case_size[1], 30);
  EXPECT_EQ(grid2.summary.position, (std::array<double, 3>{2, 0, 0}));
  // The second row of grid 2 is never reached.
  EXPECT_FALSE(overview.grids[3].summary.reached);
  EXPECT_EQ(overview.grids[3].summary.forces[0].largest.load_case, 0u);

  // Load cases 1, 2 and 3 have a curve each; BM1 of case 2 holds 101's pair
  // and 102's lone end A.
  EXPECT_EQ(overview.curves[bm1][1].points.size(), 3u);
  EXPECT_TRUE(overview.curves[bm1][3].points.empty());
  // The envelope band: grids 1 to 3, the second row of grid 2 left out,
  // from the smallest to the largest value.
  ASSERT_EQ(overview.bands[0].columns.size(), 3u);
  EXPECT_EQ(overview.bands[0].columns[1].high.value, 30);
  EXPECT_EQ(overview.bands[0].columns[1].low.value, -50);
  EXPECT_EQ(overview.bands[0].columns[1].low.load_case, 2u);
  EXPECT_EQ(overview.bands[0].columns[1].low.grid, 2);
}

// No curve stands for several cases: the cases after the tenth are in the
// envelope only.
TEST(ResultsOverview, DrawsTenCasesAndKeepsTheRestInTheEnvelope) {
  results_gatherer gatherer(three_grids, 100);
  for (int load_case = 1; load_case <= 13; ++load_case) {
    ASSERT_EQ(gatherer.add(force(101, 1, A, 0, load_case, 0)), "");
    ASSERT_EQ(gatherer.add(force(101, 2, B, 2, -load_case, 0)), "");
  }
  results_overview overview = finish(gatherer);
  EXPECT_EQ(overview.load_cases, 13u);
  EXPECT_EQ(overview.disagreements, 3u);  // all but the second row of grid 2
  for (std::size_t slot = 0; slot < curve_slots; ++slot) {
    EXPECT_EQ(overview.slot_cases[slot], slot + 1);
    ASSERT_EQ(overview.curves[bm1][slot].points.size(), 2u);
    EXPECT_EQ(overview.curves[bm1][slot].points[0].load_case, slot + 1);
  }
  const signed_extremes& at_grid_1 = overview.grids[0].summary.forces[0];
  EXPECT_EQ(at_grid_1.largest.value, 13);
  EXPECT_EQ(at_grid_1.largest.load_case, 13u);
  EXPECT_EQ(at_grid_1.smallest.value, 1);
  EXPECT_EQ(overview.cases.label(13), "13");
}

TEST(ResultsOverview, LeavesNonFiniteValuesOutOfTheDrawing) {
  results_gatherer gatherer(three_grids, 100);
  double inf = std::numeric_limits<double>::infinity();
  ASSERT_EQ(gatherer.add(force(101, 1, A, 0, inf, 10)), "");
  ASSERT_EQ(gatherer.add(force(101, 2, B, 2, std::nan(""), 10)), "");
  results_overview overview = finish(gatherer);
  EXPECT_EQ(overview.left_out, 4u);  // BM1 and BM2 of both lines
  EXPECT_EQ(overview.largest[bm1].value, inf);
  EXPECT_TRUE(overview.curves[bm1][0].points.empty());
  EXPECT_EQ(overview.curves[shear1][0].points.size(), 2u);
}

TEST(ResultsOverview, RefusesLinesThatQuorlanDoesNotWrite) {
  results_gatherer gatherer(three_grids, 100);
  EXPECT_EQ(gatherer.add(force(101, 1, B, 0, 1, 1)),
            "an end-B line of element 101 without its end-A line before it");
  ASSERT_EQ(gatherer.add(force(101, 1, A, 0, 1, 1)), "");
  EXPECT_EQ(gatherer.add(force(102, 2, B, 2, 1, 1)),
            "an end-B line of element 102 without its end-A line before it");
  EXPECT_EQ(gatherer.add(force(101, 9, B, 2, 1, 1)), "grid 9 is not in absolute_values.out");
}

}  // namespace
}  // namespace quorlan
