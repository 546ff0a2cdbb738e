/*
 * Feeds points to a reducer that keeps the lowest and highest value of each column of an x range,
 * and checks which points survive, in what order and which neighbours are joined. Points go in
 * through add and the spans of elements through join; result then gives points and columns as
 * parallel lists from left to right, with joined telling for each neighbouring pair whether a line
 * connects them. The first test compares against a plain map over random points, the others use a
 * few points in ten columns.
 */
#include "diagrams/compute/column_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace quorlan {
namespace {

TEST(ColumnReducer, KeepsTheExactExtremesOfAMillionPoints) {
  constexpr std::size_t columns = 600;
  column_reducer reducer(-3, 7, columns);
  // The fixed seed gives the same points on every run with the same library.
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> x(-3.5, 7.5);  // some beyond both ends
  std::normal_distribution<double> value(0, 1e3);
  struct extremes {
    double low;
    double high;
  };
  std::map<std::size_t, extremes> want;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) {
    plot_point point;
    point.x = x(random);
    point.value = value(random);
    point.sequence = i;
    reducer.add(point);
    // The first value of a column seeds both extremes, and try_emplace leaves a column already
    // there alone, so the two lines below serve new and old columns alike.
    auto [slot, fresh] =
        want.try_emplace(reducer.column_of(point.x), extremes{point.value, point.value});
    slot->second.low = std::min(slot->second.low, point.value);
    slot->second.high = std::max(slot->second.high, point.value);
  }
  reduced_curve curve = reducer.result();
  std::map<std::size_t, std::vector<double>> kept;
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    EXPECT_EQ(curve.columns[i], reducer.column_of(curve.points[i].x));
    kept[curve.columns[i]].push_back(curve.points[i].value);
  }
  ASSERT_EQ(kept.size(), columns);
  // Points beyond both ends were counted as well, so this also shows that column_of puts them into
  // one of the 600 columns rather than a new one.
  ASSERT_EQ(want.size(), columns);
  for (const auto& [column, values] : kept) {
    SCOPED_TRACE(column);
    // About 1500 random values fall into a column, so its lowest and highest are different points.
    // Their order within the column is not fixed here, hence the min and max below.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(std::min(values[0], values[1]), want[column].low);
    EXPECT_EQ(std::max(values[0], values[1]), want[column].high);
  }
  EXPECT_TRUE(std::is_sorted(curve.columns.begin(), curve.columns.end()));
}

// Points of x 0 to 10 in ten columns, one column per unit of x.
reduced_curve ten_columns(const std::vector<plot_point>& points,
                          const std::vector<std::pair<double, double>>& lines) {
  // Each column is 1 wide, so x = 5.5 falls into column 5.
  column_reducer reducer(0, 10, 10);
  for (const plot_point& point : points) reducer.add(point);
  for (auto [from, to] : lines) reducer.join(from, to);
  return reducer.result();
}

TEST(ColumnReducer, DrawsAJumpAtAGridInTheOrderOfItsElements) {
  // Elements 2-5 and 5-8 given right to left: at x = 5 the line arriving
  // from the left (value 1) comes before the one leaving to the right (-1).
  reduced_curve curve = ten_columns({{5.5, -1, 2, 5, 1, other_end::right, 0},
                                     {8.5, -4, 2, 8, 1, other_end::left, 1},
                                     {2.5, 3, 1, 2, 1, other_end::right, 2},
                                     {5.5, 1, 1, 5, 1, other_end::left, 3}},
                                    {{5.5, 8.5}, {2.5, 5.5}});
  std::vector<double> values;
  for (const plot_point& point : curve.points) values.push_back(point.value);
  EXPECT_EQ(values, (std::vector<double>{3, 1, -1, -4}));
  EXPECT_EQ(curve.columns, (std::vector<std::size_t>{2, 5, 5, 8}));
  // One entry fewer than the points: 2 to 5, the jump within column 5, and 5 to 8.
  EXPECT_EQ(curve.joined, (std::vector<bool>{true, true, true}));
}

TEST(ColumnReducer, LeavesAGapWhereNoElementSpans) {
  // Elements 0.5-2.5 and 6.5-9.5, and a point of a lone end A at 4.5.
  reduced_curve curve = ten_columns({{0.5, 1, 1, 1, 1, other_end::right, 0},
                                     {2.5, 2, 1, 2, 1, other_end::left, 1},
                                     {4.5, 7, 3, 7, 1, other_end::none, 2},
                                     {6.5, 3, 2, 3, 1, other_end::right, 3},
                                     {9.5, 4, 2, 4, 1, other_end::left, 4}},
                                    {{0.5, 2.5}, {6.5, 9.5}});
  EXPECT_EQ(curve.columns, (std::vector<std::size_t>{0, 2, 4, 6, 9}));
  // Only 0 to 2 and 6 to 9 are spanned; the lone point in column 4 is kept but joined to neither
  // side.
  EXPECT_EQ(curve.joined, (std::vector<bool>{true, false, false, true}));
}

TEST(ColumnReducer, KeepsOnePointForAColumnOfOnePointAndTheFirstOfEqualValues) {
  reduced_curve curve = ten_columns({{1.5, 2, 1, 1, 1, other_end::none, 0},
                                     {3.2, 5, 2, 2, 1, other_end::none, 1},
                                     {3.4, 5, 3, 3, 1, other_end::none, 2}},
                                    {});
  // 3.2 and 3.4 share column 3 with the same value, so one point is both its lowest and highest;
  // the one added first, of element 2, stays.
  ASSERT_EQ(curve.points.size(), 2u);
  EXPECT_EQ(curve.points[1].element, 2);
}

}  // namespace
}  // namespace quorlan
