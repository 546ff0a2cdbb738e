/*
 * Checks the reader and the writer of the envelope lines, which hold a grid id and three reals.
 * Fixed texts pin down the shape the reader accepts, and a round trip sends generated values
 * through append_envelope_line and back through read_envelope_line. The round trip takes sscanf on
 * the written text as its reference, not the original doubles, because the text keeps only a few
 * digits of each.
 */
#include "results/absolute_values_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "results/written_values.h"

namespace quorlan {
namespace {

TEST(AbsoluteValuesOut, ReadsInfinitiesAndNans) {
  envelope_line grid;
  ASSERT_TRUE(read_envelope_line(" 3 \t 5.00000e+000 \t          inf \t          nan ", grid));
  EXPECT_EQ(grid.grid, 3);
  EXPECT_TRUE(testing::same_double(grid.x, 5.0));
  EXPECT_EQ(grid.bm1, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(grid.shear1));
}

TEST(AbsoluteValuesOut, RefusesLinesOfAnotherShape) {
  envelope_line grid;
  EXPECT_TRUE(read_envelope_line(" 1 \t 0.00000e+000 \t 0.00000e+000 \t 6.00000e+001 ", grid));
  EXPECT_FALSE(read_envelope_line(" 1 \t 0.00000e+000 \t 0.00000e+000 ", grid));
  // Eleven fields, the shape of a beam summary line, must not pass for an envelope line by its
  // first four.
  EXPECT_FALSE(read_envelope_line(
      "1 \t 2 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  "
      "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000  ",
      grid));
}

// Every line written is read back as the id and the doubles the C library
// reads from its text.
TEST(AbsoluteValuesOut, LinesReadBackAsWritten) {
  const std::vector<double> reals = testing::written_reals(60000);
  const std::vector<std::int32_t> ids = testing::written_ids(200);
  // The 60000 reals make 20000 lines, so each of the 200 ids is used 100 times.
  for (std::size_t i = 0; i + 3 <= reals.size(); i += 3) {
    const std::int32_t id = ids[i / 3 % ids.size()];
    std::string written;
    append_envelope_line(written, id, reals[i], reals[i + 1], reals[i + 2]);
    SCOPED_TRACE(written);
    ASSERT_TRUE(written.ends_with('\n'));
    long want_id = 0;
    double want[3] = {};
    ASSERT_EQ(
        std::sscanf(written.c_str(), "%ld %lf %lf %lf", &want_id, &want[0], &want[1], &want[2]), 4);
    envelope_line line;
    // The reader is given the line without its line feed.
    ASSERT_TRUE(read_envelope_line(std::string_view(written).substr(0, written.size() - 1), line));
    EXPECT_EQ(line.grid, want_id);
    EXPECT_EQ(line.grid, id);
    EXPECT_TRUE(testing::same_double(line.x, want[0]));
    EXPECT_TRUE(testing::same_double(line.bm1, want[1]));
    EXPECT_TRUE(testing::same_double(line.shear1, want[2]));
  }
}

}  // namespace
}  // namespace quorlan
