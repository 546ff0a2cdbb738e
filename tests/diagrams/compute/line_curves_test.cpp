#include "diagrams/compute/line_curves.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_members.h"

namespace quorlan {
namespace {

using testing::make_member;

// A grid's signed envelopes: BM1 from `low` to `high`, shear1 half of them.
grid_envelope grid_at(std::int32_t grid, double high, double low) {
  grid_envelope envelope;
  envelope.file = {grid, 0, 0, 0};
  envelope.summary.reached = true;
  envelope.summary.forces[0].widen(high, grid * 10, 1);
  envelope.summary.forces[0].widen(low, grid * 10 + 1, 2);
  envelope.summary.forces[1].widen(high / 2, grid * 10, 1);
  envelope.summary.forces[1].widen(low / 2, grid * 10 + 1, 2);
  return envelope;
}

TEST(LineCurves, BandsTheSignedEnvelopeAtTheGridsAlongTheLine) {
  // A column from grid 1 (z 0) up through 2 (z 3) and 3 (z 7) to 4 (z 8),
  // its middle member drawn from its top; grid 9 is off the line.
  std::vector<member> members = {make_member(1, 1, {0, 0, 0}, 2, {0, 0, 3}),
                                 make_member(2, 3, {0, 0, 7}, 2, {0, 0, 3}),
                                 make_member(3, 3, {0, 0, 7}, 4, {0, 0, 8})};
  std::vector<beam_line> lines = find_beam_lines(members);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].members.size(), 3u);
  ASSERT_EQ(members[lines[0].members[0].member].element, 1);  // from grid 1 up
  // The grids' rows out of the order of their ids.
  std::vector<grid_envelope> grids = {grid_at(9, 100, -100), grid_at(3, 0, -8), grid_at(1, 2, -1),
                                      grid_at(4, 1, 1), grid_at(2, 5, -3)};
  nice_axis axis = make_axis(0, 8, false);
  std::array<envelope_band, envelope_count> bands =
      line_bands(lines[0], members, grids, grid_rows(grids), axis, 800);
  struct expected_column {
    std::int32_t grid;
    double at, high, low;
  };
  const std::vector<expected_column> expected = {
      {1, 0, 2, -1}, {2, 3, 5, -3}, {3, 7, 0, -8}, {4, 8, 1, 1}};
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    double share = envelope == 0 ? 1 : 0.5;
    const envelope_band& band = bands[envelope];
    ASSERT_EQ(band.columns.size(), expected.size()) << envelope;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const band_column& column = band.columns[i];
      const expected_column& want = expected[i];
      EXPECT_EQ(column.high.grid, want.grid) << envelope << " " << i;
      EXPECT_EQ(column.low.grid, want.grid) << envelope << " " << i;
      EXPECT_EQ(column.high.x, want.at) << envelope << " " << i;
      EXPECT_EQ(column.high.value, want.high * share) << envelope << " " << i;
      EXPECT_EQ(column.low.value, want.low * share) << envelope << " " << i;
      EXPECT_EQ(column.high.element, want.grid * 10) << envelope << " " << i;
      EXPECT_EQ(column.high.load_case, 1u) << envelope << " " << i;
    }
  }
}

}  // namespace
}  // namespace quorlan
