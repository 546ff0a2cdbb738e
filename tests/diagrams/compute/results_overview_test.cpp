#include "diagrams/compute/results_overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "concurrency/executor.h"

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

// The summary's five digits and absolute_values.out's six are roundings of
// one value only within 0.55 of the summary's last digit, at any leading
// digit; a row outside that is marked.
TEST(ResultsOverview, MarksARowWhoseTwoValuesCannotRoundOneValue) {
  struct row {
    double summary;  // the cases' largest |BM1| at grid 1, five digits
    double file;     // absolute_values.out's, six
    bool agrees;
  };
  const row rows[] = {
      {9.9000e+04, 9.90005e+04, true},
      {9.9000e+04, 9.90006e+04, false},
      {9.9000e+04, 9.90059e+04, false},
      {9.9000e+04, 9.89995e+04, true},
      {1.0000, 1.00005, true},
      {1.0000, 1.00006, false},
      {1.0000e+05, 9.99995e+04, true},
      {1.0000e+05, 9.99990e+04, false},
      {1000, 1000.05, true},
      {1000, 1000.06, false},
      {1.2346e-300, 1.23455e-300, true},
      {1.2346e-300, 1.23454e-300, false},
      {0, 0, true},
      {0, 1e-5, false},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(std::to_string(each.summary) + " " + std::to_string(each.file));
    grid_index grids({{1, 0, each.file, 0}, {2, 1, 0, 0}});
    results_gatherer gatherer(grids, 100);
    ASSERT_EQ(gatherer.add(force(7, 1, A, 0, each.summary, 0)), "");
    ASSERT_EQ(gatherer.add(force(7, 2, B, 1, 0, 0)), "");
    gatherer.finish();
    std::vector<results_gatherer> parts;
    parts.push_back(std::move(gatherer));
    results_overview overview = merge_parts(grids, parts);
    ASSERT_EQ(overview.grids.size(), 2u);
    EXPECT_EQ(overview.grids[0].agrees[0], each.agrees);
  }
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

// 20,000 grids on a line, element e from grid e to e + 1, five load cases
// in which the elements come shuffled; few distinct values, so that ties
// are many, and some nan.
struct many_grids {
  grid_index grids{{}};
  std::vector<std::pair<summary_line, std::uint32_t>> lines;  // in file order, with the case
};

many_grids make_many_grids() {
  constexpr std::int32_t grid_count = 20000;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(-3, 3);
  std::bernoulli_distribution no_value(0.01);
  std::vector<envelope_line> rows;
  for (std::int32_t grid = 1; grid <= grid_count; ++grid) {
    // Every other grid agrees with a case size of 3, some of the rest by chance.
    rows.push_back({grid, grid * 0.01, grid % 2 == 0 ? 3.0 : pick(random), 3});
  }
  many_grids made{grid_index(std::move(rows)), {}};
  std::vector<std::int32_t> elements(grid_count - 1);
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = static_cast<std::int32_t>(i + 1);
  auto value = [&] { return no_value(random) ? std::nan("") : pick(random); };
  for (std::uint32_t load_case = 1; load_case <= 5; ++load_case) {
    std::shuffle(elements.begin(), elements.end(), random);
    for (std::int32_t element : elements) {
      for (element_end end : {A, B}) {
        std::int32_t grid = end == A ? element : element + 1;
        summary_line line;
        line.element = element;
        line.grid = grid;
        line.end = end;
        line.position = {grid * 0.01, 0, 0};
        line.forces = {value(), value(), value(), value(), 0, 0};
        made.lines.push_back({line, load_case});
      }
    }
  }
  return made;
}

// The signed extremes of each grid by a plain pass over the lines: of equal
// values the first, nan no value.
std::vector<std::array<signed_extremes, envelope_count>> extremes_by_hand(const many_grids& made) {
  std::vector<std::array<signed_extremes, envelope_count>> by_row(made.grids.rows.size());
  for (const auto& [line, load_case] : made.lines) {
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      double value = line.forces[envelope == 0 ? bm1 : shear1];
      if (std::isnan(value)) continue;
      signed_extremes& kept = by_row[*made.grids.row_of(line.grid)][envelope];
      extreme candidate{value, line.element, load_case};
      if (kept.largest.load_case == 0 || value > kept.largest.value) kept.largest = candidate;
      if (kept.smallest.load_case == 0 || value < kept.smallest.value) kept.smallest = candidate;
    }
  }
  return by_row;
}

void expect_same_extreme(const extreme& got, const extreme& want) {
  EXPECT_EQ(got.value, want.value);
  EXPECT_EQ(got.element, want.element);
  EXPECT_EQ(got.load_case, want.load_case);
}

// The same points but for their order of arrival, which counts from each
// part's place.
void expect_same_point(const plot_point& got, const plot_point& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.value, want.value);
  EXPECT_EQ(got.element, want.element);
  EXPECT_EQ(got.grid, want.grid);
  EXPECT_EQ(got.load_case, want.load_case);
  EXPECT_EQ(got.other, want.other);
}

void expect_same_overview(const results_overview& got, const results_overview& want) {
  EXPECT_EQ(got.force_lines, want.force_lines);
  EXPECT_EQ(got.elements, want.elements);
  EXPECT_EQ(got.load_cases, want.load_cases);
  EXPECT_EQ(got.left_out, want.left_out);
  EXPECT_EQ(got.disagreements, want.disagreements);
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    EXPECT_EQ(got.largest[quantity].value, want.largest[quantity].value);
    EXPECT_EQ(got.largest[quantity].element, want.largest[quantity].element);
    EXPECT_EQ(got.largest[quantity].load_case, want.largest[quantity].load_case);
    for (std::size_t slot = 0; slot < curve_slots; ++slot) {
      const reduced_curve& curve = got.curves[quantity][slot];
      const reduced_curve& wanted = want.curves[quantity][slot];
      ASSERT_EQ(curve.points.size(), wanted.points.size());
      for (std::size_t i = 0; i < curve.points.size(); ++i) {
        expect_same_point(curve.points[i], wanted.points[i]);
      }
      EXPECT_EQ(curve.columns, wanted.columns);
      EXPECT_EQ(curve.joined, wanted.joined);
    }
  }
  ASSERT_EQ(got.grids.size(), want.grids.size());
  for (std::size_t row = 0; row < got.grids.size(); ++row) {
    const grid_envelope& grid = got.grids[row];
    const grid_envelope& wanted = want.grids[row];
    EXPECT_EQ(grid.file.grid, wanted.file.grid);
    EXPECT_EQ(grid.summary.reached, wanted.summary.reached);
    EXPECT_EQ(grid.summary.position, wanted.summary.position);
    EXPECT_EQ(grid.case_size, wanted.case_size);
    EXPECT_EQ(grid.agrees, wanted.agrees);
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      expect_same_extreme(grid.summary.forces[envelope].largest,
                          wanted.summary.forces[envelope].largest);
      expect_same_extreme(grid.summary.forces[envelope].smallest,
                          wanted.summary.forces[envelope].smallest);
    }
  }
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    const envelope_band& band = got.bands[envelope];
    const envelope_band& wanted = want.bands[envelope];
    ASSERT_EQ(band.columns.size(), wanted.columns.size());
    for (std::size_t c = 0; c < band.columns.size(); ++c) {
      EXPECT_EQ(band.columns[c].column, wanted.columns[c].column);
      expect_same_point(band.columns[c].high, wanted.columns[c].high);
      expect_same_point(band.columns[c].low, wanted.columns[c].low);
    }
  }
}

// Parts cut anywhere between pairs, each reaching pages of grids all over
// the line, merged side by side by runs of grids, give what one part gives,
// and the grids' extremes a plain pass gives.
TEST(ResultsOverview, MergesManyPartsAsOnePartDoes) {
  many_grids made = make_many_grids();
  std::vector<results_gatherer> whole;
  whole.emplace_back(made.grids, 600);
  for (const auto& [line, load_case] : made.lines) ASSERT_EQ(whole.front().add(line), "");
  whole.front().finish();
  results_overview one = merge_parts(made.grids, whole);

  std::vector<std::array<signed_extremes, envelope_count>> by_hand = extremes_by_hand(made);
  for (std::size_t row = 0; row < by_hand.size(); ++row) {
    SCOPED_TRACE(row);
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      expect_same_extreme(one.grids[row].summary.forces[envelope].largest,
                          by_hand[row][envelope].largest);
      expect_same_extreme(one.grids[row].summary.forces[envelope].smallest,
                          by_hand[row][envelope].smallest);
    }
  }
  // The bands as one pass along the grids gives them.
  std::vector<band_stop> stops;
  for (std::size_t row = 0; row < one.grids.size(); ++row) {
    stops.push_back({row, one.grids[row].file.x});
  }
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    envelope_band one_pass =
        make_envelope_band_along(one.grids, stops, envelope, one.x_axis.low, one.x_axis.high, 600);
    ASSERT_EQ(one.bands[envelope].columns.size(), one_pass.columns.size());
    for (std::size_t c = 0; c < one_pass.columns.size(); ++c) {
      expect_same_point(one.bands[envelope].columns[c].high, one_pass.columns[c].high);
      expect_same_point(one.bands[envelope].columns[c].low, one_pass.columns[c].low);
    }
  }
  EXPECT_GT(one.disagreements, 0u);
  EXPECT_LT(one.disagreements, made.grids.rows.size());

  executor jobs(thread_budget(4));
  for (std::size_t part_count : {2, 7, 40}) {
    SCOPED_TRACE(part_count);
    // The cuts at end-A lines, the first at 0.
    std::mt19937 random(static_cast<unsigned>(part_count));
    std::uniform_int_distribution<std::size_t> pair(1, made.lines.size() / 2 - 1);
    std::set<std::size_t> cuts = {0};
    while (cuts.size() < part_count) cuts.insert(pair(random) * 2);
    std::vector<std::size_t> starts(cuts.begin(), cuts.end());
    starts.push_back(made.lines.size());
    for (bool made_ahead : {false, true}) {
      SCOPED_TRACE(made_ahead);
      std::vector<results_gatherer> parts;
      std::set<std::int32_t> met;
      for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
        results_gatherer& part = parts.emplace_back(made.grids, 600, gather_plan{}, p);
        std::size_t new_elements = 0;
        for (std::size_t i = starts[p]; i < starts[p + 1]; ++i) {
          const auto& [line, load_case] = made.lines[i];
          ASSERT_EQ(part.add(line, load_case), "");
          if (met.insert(line.element).second) ++new_elements;
        }
        part.finish();
        part.count_new_elements(new_elements);
      }
      grids_ahead room(jobs, made_ahead ? made.grids.rows.size() : 0);
      expect_same_overview(merge_parts(made.grids, parts, {}, &jobs, room.take()), one);
    }
  }
}

// The grids made ahead are default rows, and may be left untaken.
TEST(ResultsOverview, MakesTheGridsAheadAsDefaultRows) {
  executor jobs(thread_budget(2));
  grids_ahead room(jobs, 3000);
  std::vector<grid_envelope> grids = room.take();
  ASSERT_EQ(grids.size(), 3000u);
  for (const grid_envelope& grid : grids) {
    EXPECT_FALSE(grid.summary.reached);
    EXPECT_EQ(grid.summary.forces[1].largest.load_case, 0u);
    EXPECT_EQ(grid.case_size, (std::array<double, envelope_count>{}));
    EXPECT_EQ(grid.agrees, (std::array<bool, envelope_count>{true, true}));
  }
  grids_ahead untaken(jobs, 10);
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
