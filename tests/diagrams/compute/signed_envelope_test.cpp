#include "diagrams/compute/signed_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "concurrency/executor.h"
#include "concurrency/run_each.h"
#include "diagrams/compute/envelope_band.h"

namespace quorlan {
namespace {

TEST(SignedEnvelope, KeepsTheLargestAndSmallestWithWhatGovernsThem) {
  signed_extremes at;
  EXPECT_EQ(at.size(), 0);
  at.widen(-20, 101, 1);
  at.widen(std::nan(""), 102, 2);  // no value
  at.widen(-35, 102, 2);
  at.widen(-35, 103, 3);  // of equal values the first stays
  at.widen(-5, 103, 4);
  EXPECT_EQ(at.largest.value, -5);  // a beam that only sags stays below zero
  EXPECT_EQ(at.largest.element, 103);
  EXPECT_EQ(at.largest.load_case, 4u);
  EXPECT_EQ(at.smallest.value, -35);
  EXPECT_EQ(at.smallest.element, 102);
  EXPECT_EQ(at.smallest.load_case, 2u);
  EXPECT_EQ(at.size(), 35);

  signed_extremes later;
  later.widen(-35, 104, 5);
  later.widen(12, 104, 6);
  at.widen(later);
  EXPECT_EQ(at.smallest.element, 102);  // the earlier of equal values
  EXPECT_EQ(at.largest.value, 12);
  EXPECT_EQ(at.largest.load_case, 6u);
}

grid_envelope grid_at(std::int32_t grid, double x, double high, double low) {
  grid_envelope envelope;
  envelope.file = {grid, x, 0, 0};
  envelope.summary.reached = true;
  envelope.summary.position = {x, 0, 0};
  envelope.summary.forces[0].widen(high, grid * 10, 1);
  envelope.summary.forces[0].widen(low, grid * 10, 2);
  return envelope;
}

// The band of `grids` over `columns` columns of [low, high] of x, taken in
// runs of `run_rows` grids, side by side with `jobs`.
envelope_band band_in_runs(const std::vector<grid_envelope>& grids, double low, double high,
                           std::size_t columns, std::size_t run_rows, executor* jobs = nullptr) {
  std::size_t runs = (grids.size() + run_rows - 1) / run_rows;
  band_runs taken(low, high, columns, runs);
  run_each(jobs, runs, [&](std::size_t run) {
    std::size_t first = run * run_rows;
    taken.take(run, std::span(grids).subspan(first, std::min(run_rows, grids.size() - first)), 0);
  });
  return taken.band();
}

TEST(SignedEnvelope, SortsGridsBySizeLargestFirst) {
  std::vector<grid_envelope> grids = {grid_at(1, 0, 10, -99999), grid_at(2, 1, 100000, 5),
                                      grid_at(3, 2, 3, -3), grid_at(4, 3, 99999, 0)};
  grids.push_back({});  // a grid no line reached
  grids.push_back(grid_at(6, 5, 0, -3));
  EXPECT_EQ(rows_by_size(grids, 0, 10), (std::vector<std::size_t>{1, 0, 3, 2, 5, 4}));
  EXPECT_EQ(rows_by_size(grids, 0, 2), (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(rows_by_size(grids, 0, 4), (std::vector<std::size_t>{1, 0, 3, 2}));  // 2 ties with 5
}

TEST(SignedEnvelope, FindsTheExtremesAlongALine) {
  std::vector<grid_envelope> grids = {grid_at(1, 0, 10, -4), grid_at(2, 1, 30, -50),
                                      grid_at(3, 2, 30, 2), grid_at(4, 3, 80, -90)};
  std::vector<std::size_t> line = {0, 1, 2};
  located_extremes along = extremes_along(grids, line, 0);
  EXPECT_EQ(along.largest.value, 30);
  EXPECT_EQ(along.largest_row, 1u);  // of equal values the first along the line
  EXPECT_EQ(along.smallest.value, -50);
  EXPECT_EQ(along.smallest_row, 1u);
  EXPECT_EQ(along.smallest.element, 20);
}

TEST(SignedEnvelope, DrawsTheBandFromTheSmallestToTheLargestPerColumn) {
  double inf = std::numeric_limits<double>::infinity();
  // Ten columns over x 0 to 10: grids 1 and 2 share column 0.
  std::vector<grid_envelope> grids = {grid_at(1, 0, 10, -4), grid_at(2, 0.5, 8, -6),
                                      grid_at(3, 5, -1, -2), grid_at(4, 7, inf, 0)};
  envelope_band band = band_in_runs(grids, 0, 10, 10, grids.size());
  ASSERT_EQ(band.columns.size(), 2u);  // grid 4's inf left out
  EXPECT_EQ(band.columns[0].column, 0u);
  EXPECT_EQ(band.columns[0].high.value, 10);
  EXPECT_EQ(band.columns[0].high.grid, 1);
  EXPECT_EQ(band.columns[0].low.value, -6);
  EXPECT_EQ(band.columns[0].low.grid, 2);
  EXPECT_EQ(band.columns[0].low.load_case, 2u);
  EXPECT_EQ(band.columns[1].column, 5u);
  EXPECT_EQ(band.columns[1].high.value, -1);
  EXPECT_EQ(band.columns[1].low.value, -2);
}

// Many grids, taken in runs side by side, give the band one pass gives: of
// equal values in a column the first grid's, though the columns straddle
// the runs.
TEST(SignedEnvelope, DrawsTheBandOfManyGridsAsOnePassDoes) {
  // Eight columns over x 0 to 8, 5,000 grids each; the largest value, 4,
  // comes at every fifth grid, the smallest, -2, at every third.
  std::vector<grid_envelope> grids;
  std::vector<band_stop> stops;
  for (std::int32_t row = 0; row < 40000; ++row) {
    double x = row / 5000.0;
    grids.push_back(grid_at(row + 1, x, row % 5, -(row % 3)));
    stops.push_back({static_cast<std::size_t>(row), x});
  }
  executor jobs(thread_budget(4));
  envelope_band band = band_in_runs(grids, 0, 8, 8, 8192, &jobs);
  ASSERT_EQ(band.columns.size(), 8u);
  for (std::int32_t column = 0; column < 8; ++column) {
    SCOPED_TRACE(column);
    const band_column& got = band.columns[static_cast<std::size_t>(column)];
    std::int32_t first = column * 5000;  // 5000 is 0 mod 5 and 2 mod 3
    EXPECT_EQ(got.high.value, 4);
    EXPECT_EQ(got.high.grid, first + 4 + 1);
    EXPECT_EQ(got.low.value, -2);
    EXPECT_EQ(got.low.grid, first + (2 - column * 2 % 3 + 3) % 3 + 1);
  }
  envelope_band one_pass = make_envelope_band_along(grids, stops, 0, 0, 8, 8);
  envelope_band alone = band_in_runs(grids, 0, 8, 8, grids.size());
  ASSERT_EQ(one_pass.columns.size(), band.columns.size());
  ASSERT_EQ(alone.columns.size(), band.columns.size());
  for (std::size_t c = 0; c < band.columns.size(); ++c) {
    for (const envelope_band* other : {&one_pass, &alone}) {
      EXPECT_EQ(other->columns[c].high.grid, band.columns[c].high.grid);
      EXPECT_EQ(other->columns[c].low.grid, band.columns[c].low.grid);
    }
  }
}

// Along a line the band stands at the distance of each grid on it.
TEST(SignedEnvelope, DrawsTheBandAlongALineByTheDistance) {
  std::vector<grid_envelope> grids = {grid_at(1, 0, 10, -4), grid_at(2, 0, 8, -6),
                                      grid_at(3, 0, -1, -2)};
  const std::vector<band_stop> column_of_three = {{2, 0}, {1, 4}, {0, 8}};  // a column, top down
  envelope_band band = make_envelope_band_along(grids, column_of_three, 0, 0, 8, 8);
  ASSERT_EQ(band.columns.size(), 3u);
  EXPECT_EQ(band.columns[0].column, 0u);
  EXPECT_EQ(band.columns[0].high.grid, 3);
  EXPECT_EQ(band.columns[1].column, 4u);
  EXPECT_EQ(band.columns[1].low.value, -6);
  EXPECT_EQ(band.columns[1].low.x, 4);
  EXPECT_EQ(band.columns[2].column, 7u);  // the end of the line counts in the last column
  EXPECT_EQ(band.columns[2].high.value, 10);
}

}  // namespace
}  // namespace quorlan
