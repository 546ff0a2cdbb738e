/*
 * Checks read_summary_line and read_envelope_line on fixed text, on generated numbers and on
 * malformed lines. A summary line has eleven fields, two integers and nine reals, and the end of
 * the element it describes follows from its layout, as no field names it. Values read are compared
 * with literals or with what sscanf gives for the same text, while a refusal is judged by the
 * returned bool alone.
 */
#include "diagrams/result_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/format.h"

namespace quorlan {
namespace {

// Lets doubles be compared by representation, since == takes -0.0 and 0.0 as equal and a NaN as
// unequal to itself.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(ResultLines, ReadsBothFormsOfTheSummaryLine) {
  summary_line a;
  ASSERT_TRUE(read_summary_line(
      "101 \t 1 \t  0.0000e+000 \t  1.0000e-003 \t -2.0000e+000 \t  1.1250e+002 \t  1.1250e+001 "
      "\t  6.0000e+001 \t  3.0000e+000 \t  0.0000e+000 \t -2.2500e+000  ",
      a));
  EXPECT_EQ(a.element, 101);
  EXPECT_EQ(a.grid, 1);
  EXPECT_EQ(a.end, element_end::a);
  EXPECT_EQ(a.position, (std::array<double, 3>{0, 0.001, -2}));
  EXPECT_EQ(a.forces, (std::array<double, 6>{112.5, 11.25, 60, 3, 0, -2.25}));

  // With no space before the tab after the third coordinate and no trailing blanks, the line reads
  // as end b; the one above has both and reads as end a.
  summary_line b;
  ASSERT_TRUE(read_summary_line(
      "-7 \t 2147483647 \t  2.5000e+000 \t  0.0000e+000 \t  0.0000e+000\t  1.0000e+300 \t "
      "-1.0000e-300 \t  3.0000e+001 \t  1.5000e+000 \t  0.0000e+000 \t -2.2500e+000",
      b));
  EXPECT_EQ(b.element, -7);
  EXPECT_EQ(b.grid, 2147483647);
  EXPECT_EQ(b.end, element_end::b);
  EXPECT_EQ(b.position[0], 2.5);
  EXPECT_EQ(b.forces[bm1], 1e300);
  EXPECT_EQ(b.forces[bm2], -1e-300);
}

TEST(ResultLines, ReadsInfinitiesAndNans) {
  summary_line line;
  ASSERT_TRUE(read_summary_line(
      "5 \t 6 \t          inf \t         -inf \t          nan\t         -nan \t  1.0000e+000 \t  "
      "1.0000e+000 \t  1.0000e+000 \t  1.0000e+000 \t          inf",
      line));
  EXPECT_EQ(line.end, element_end::b);
  EXPECT_EQ(line.position[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(line.position[1], -std::numeric_limits<double>::infinity());
  // A NaN equals nothing, so its kind and its sign bit are tested apart; "-nan" must keep its
  // sign.
  EXPECT_TRUE(std::isnan(line.position[2]) && !std::signbit(line.position[2]));
  EXPECT_TRUE(std::isnan(line.forces[bm1]) && std::signbit(line.forces[bm1]));
  EXPECT_EQ(line.forces[value6], std::numeric_limits<double>::infinity());

  envelope_line grid;
  ASSERT_TRUE(read_envelope_line(" 3 \t 5.00000e+000 \t          inf \t          nan ", grid));
  EXPECT_EQ(grid.grid, 3);
  EXPECT_EQ(bits(grid.x), bits(5.0));
  EXPECT_EQ(grid.bm1, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(grid.shear1));
}

// Every real as quorlan writes it ("%12.4e" and "%12.5e") reads as
// sscanf("%lf") reads it.
TEST(ResultLines, ReadsRealsAsTheCLibraryDoes) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<int> exponent(-330, 310);
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    // A third of the values are raw bit patterns, so infinities, NaNs and subnormals can occur.
    // The rest scale a 53-bit integer by a power of two: a draw of 310 gives 310 / 10 * 3 = 93,
    // and -330 gives -99.
    double value = i % 3 == 0 ? std::bit_cast<double>(random())
                              : std::ldexp(double(random() >> 11), exponent(random) / 10 * 3);
    if (i == 0) value = -0.0;
    char text[max_conversion_chars];
    std::string field(text, write_exponential(text, value, 12, 4 + i % 2));
    // Two integers and four reals here, then five reals from the loop, make the eleven fields, in
    // the layout of end b.
    std::string line_text = "1 \t 2 \t " + field + " \t " + field + " \t " + field + "\t " + field;
    for (int f = 0; f < 5; ++f) line_text += " \t " + field;
    summary_line line;
    double want = 0;
    bool read = read_summary_line(line_text, line);
    // The first coordinate and the last force stand for all nine reals, which hold the same text.
    if (std::sscanf(field.c_str(), "%lf", &want) != 1 || !read ||
        bits(line.forces[value6]) != bits(want) || bits(line.position[0]) != bits(want)) {
      // Each mismatch is counted, but only the first five are printed, to keep a broad failure
      // readable.
      if (++mismatches <= 5) ADD_FAILURE() << field << " read as " << line.forces[value6];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ResultLines, RefusesLinesOfAnotherShape) {
  const std::string good_a =
      "1 \t 2 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  "
      "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000  ";
  summary_line line;
  ASSERT_TRUE(read_summary_line(good_a, line));
  const std::vector<std::string> bad = {
      "",
      "   ",
      good_a.substr(0, good_a.rfind('\t')),  // a field short
      good_a + " 1.0",                       // a field too many
      "1.5 \t" + good_a.substr(1),           // a real as the element
      "1 \t x \t" + good_a.substr(5),        // no grid
      "1 \t 2 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000  4.0000e+000 \t  5.0000e+000 \t  "
      "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000",  // no tab after z
      "1 \t 2 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t "
      " 6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000x",  // a letter after a number
      " 1 \t 0.00000e+000 \t 0.00000e+000 \t 6.00000e+001 ",  // a line of absolute_values.out
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_summary_line(text, line));
  }
  // An envelope line has four fields: three are too few, and a summary line's eleven are too many.
  envelope_line grid;
  EXPECT_TRUE(read_envelope_line(" 1 \t 0.00000e+000 \t 0.00000e+000 \t 6.00000e+001 ", grid));
  EXPECT_FALSE(read_envelope_line(" 1 \t 0.00000e+000 \t 0.00000e+000 ", grid));
  EXPECT_FALSE(read_envelope_line(good_a, grid));
}

}  // namespace
}  // namespace quorlan
