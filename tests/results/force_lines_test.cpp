/*
 * Checks that the text lines quorlan writes read back as the same ids and as the doubles the C
 * library gets from the same text. Sample lines and generated ones go to the readers of a whole
 * line, of a line at the head of a block, and of reals at fixed places. For generated reals sscanf
 * is the independent reference, so a mistake shared by writer and reader still shows. The
 * whole-line readers are given text without its line feed, while the block readers find the feed
 * themselves and report the length they passed.
 */
#include "results/force_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "results/absolute_values_out.h"
#include "results/written_values.h"
#include "text/format.h"

namespace quorlan {
namespace {

// Comparing bit patterns tells -0.0 from 0.0, which == calls equal, and lets a NaN match an
// identical NaN, which == never does.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The end is not printed as a field; it shows in the spacing. An end A line has a blank before the
// tab that follows the third position and two blanks at its close. An end B line has the tab right
// after that number and no closing blanks.
TEST(ForceLines, ReadsBothFormsOfTheSummaryLine) {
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

  // A line cut after its first force is enough for end_a_element, since the spacing after the
  // third position comes before it. The refusals are an end B line, a line that stops before that
  // position, and one whose element is no integer.
  std::int32_t element = 0;
  EXPECT_TRUE(end_a_element(
      "101 \t 1 \t  0.0000e+000 \t  1.0000e-003 \t -2.0000e+000 \t  1.1250e+002", element));
  EXPECT_EQ(element, 101);
  EXPECT_FALSE(end_a_element(
      "-7 \t 2 \t  2.5000e+000 \t  0.0000e+000 \t  0.0000e+000\t  1.0000e+300", element));
  EXPECT_FALSE(end_a_element("-7 \t 2 \t  2.5000e+000 \t  0.0000e+000", element));
  EXPECT_FALSE(
      end_a_element("x \t 2 \t  2.5000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  1.0", element));
}

// The sign of a NaN must survive too, so signbit is checked beside isnan: the third position is a
// plain nan and the first force a -nan.
TEST(ForceLines, ReadsInfinitiesAndNans) {
  summary_line line;
  ASSERT_TRUE(read_summary_line(
      "5 \t 6 \t          inf \t         -inf \t          nan\t         -nan \t  1.0000e+000 \t  "
      "1.0000e+000 \t  1.0000e+000 \t  1.0000e+000 \t          inf",
      line));
  EXPECT_EQ(line.end, element_end::b);
  EXPECT_EQ(line.position[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(line.position[1], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(line.position[2]) && !std::signbit(line.position[2]));
  EXPECT_TRUE(std::isnan(line.forces[bm1]) && std::signbit(line.forces[bm1]));
  EXPECT_EQ(line.forces[value6], std::numeric_limits<double>::infinity());
}

// Every real as quorlan writes it ("%12.4e" and "%12.5e") reads as
// sscanf("%lf") reads it.
TEST(ForceLines, ReadsRealsAsTheCLibraryDoes) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<int> exponent(-330, 310);
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    // A third of the values are raw bit patterns, which reach subnormals, infinities and NaNs. The
    // others are 53-bit integers scaled by a power of two; the integer division comes first, so an
    // exponent of 57 gives 57 / 10 * 3 = 15, and the scale stays between -99 and 93.
    double value = i % 3 == 0 ? std::bit_cast<double>(random())
                              : std::ldexp(double(random() >> 11), exponent(random) / 10 * 3);
    // Random values would hardly hit negative zero, so the first round sets it; only the
    // comparison of bits can see its sign lost.
    if (i == 0) value = -0.0;
    char text[max_conversion_chars];
    // Precision alternates between 4 and 5 by i % 2 while the kind of value goes by i % 3, so both
    // kinds of value are met at both precisions.
    std::string field(text, write_exponential(text, value, 12, 4 + i % 2));
    // The same field fills the nine real places: three positions, the first force, and five more
    // from the loop. With no blank before the third tab this is an end B line.
    std::string line_text = "1 \t 2 \t " + field + " \t " + field + " \t " + field + "\t " + field;
    for (int f = 0; f < 5; ++f) line_text += " \t " + field;
    summary_line line;
    double want = 0;
    bool read = read_summary_line(line_text, line);
    if (std::sscanf(field.c_str(), "%lf", &want) != 1 || !read ||
        bits(line.forces[value6]) != bits(want) || bits(line.position[0]) != bits(want)) {
      // Only the first five mismatches are printed, so a broken reader does not flood the log; the
      // total is checked after the loop.
      if (++mismatches <= 5) ADD_FAILURE() << field << " read as " << line.forces[value6];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ForceLines, RefusesLinesOfAnotherShape) {
  const std::string good_a =
      "1 \t 2 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  "
      "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000  ";
  summary_line line;
  // The unchanged line must be accepted first, or the refusals below could come from a fault in
  // the sample itself.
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
}

// quorlan writes its ids in 32 bits, the listing's larger ones saturated:
// text beyond them is not its own, and would read onto the largest id.
TEST(ForceLines, ReadsIdsWithin32BitsOnly) {
  const std::string reals =
      "1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  "
      "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000  ";
  struct row {
    std::string id;
    bool read;
    std::int32_t value;
  };
  // The pairs sit on both sides of the 32-bit limits. 4294967397 is 2^32 + 101, so a reader that
  // merely cut it to 32 bits would take it for id 101. A plus sign and leading zeros do not make
  // an id too large.
  const row rows[] = {
      {"2147483647", true, 2147483647}, {"+2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN}, {"0002147483647", true, 2147483647},
      {"2147483648", false, 0},         {"4294967397", false, 0},
      {"-2147483649", false, 0},        {"99999999999999999999999", false, 0},
  };
  // The id is tried in the three places where one is read: as the element and as the grid of a
  // summary line, and as the grid of an envelope line.
  for (const row& each : rows) {
    SCOPED_TRACE(each.id);
    summary_line line;
    EXPECT_EQ(read_summary_line(each.id + " \t 2 \t  " + reals, line), each.read);
    if (each.read) {
      EXPECT_EQ(line.element, each.value);
    }
    EXPECT_EQ(read_summary_line("1 \t " + each.id + " \t  " + reals, line), each.read);
    if (each.read) {
      EXPECT_EQ(line.grid, each.value);
    }
    envelope_line grid;
    EXPECT_EQ(read_envelope_line(
                  " " + each.id + " \t 0.00000e+000 \t 0.00000e+000 \t 6.00000e+001 ", grid),
              each.read);
    if (each.read) {
      EXPECT_EQ(grid.grid, each.value);
    }
  }
}

// The double that the C library reads from each number of a written line.
template <std::size_t Count>
std::array<double, Count> c_library_reals(const std::string& line, std::size_t skip_ids) {
  std::array<double, Count> reals{};
  const char* at = line.c_str();
  // %n stores how many characters this one call consumed, leading blanks and tabs included, so
  // adding it moves to the next number without handling separators. It does not count in sscanf's
  // result, hence the 1. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  int used = 0;
  for (std::size_t i = 0; i < skip_ids; ++i) {
    long id = 0;
    EXPECT_EQ(std::sscanf(at, "%ld%n", &id, &used), 1) << line;
    at += used;
  }
  for (double& real : reals) {
    EXPECT_EQ(std::sscanf(at, "%lf%n", &real, &used), 1) << line;
    at += used;
  }
  return reals;
}

std::string without_line_feed(const std::string& line) {
  EXPECT_TRUE(line.ends_with('\n')) << line;
  return line.substr(0, line.size() - 1);
}

// A number whose power of ten is an exact double beside its digits.
bool plain_number(const field& text) {
  // A finite field has its sign or a blank, one digit, the point and four decimals before the 'e'
  // at index 7. An infinity or a NaN has no 'e' there.
  if (text[7] != 'e') return false;
  int exponent = std::atoi(std::string(text.data() + 8, 4).c_str());
  // The digits taken as an integer shift the power by the precision: 1.1250e+002 is 11250 times
  // ten to the 2 - 4 = -2. Powers of ten up to 10^22 are exact doubles, so a single multiplication
  // or division rounds correctly.
  return exponent - force_real_precision >= -22 && exponent - force_real_precision <= 22;
}

// Every summary line written is read back, at fixed places when its numbers
// are plain and field by field otherwise, as the ids and the doubles the C
// library reads from its text.
TEST(ForceLines, SummaryLinesReadBackAsWritten) {
  std::vector<field> every;
  for (double value : testing::written_reals(60000)) every.push_back(exponential_field(value));
  std::vector<field> plain;
  std::ranges::copy_if(every, std::back_inserter(plain), plain_number);
  const std::vector<std::int32_t> ids = testing::written_ids(200);
  std::size_t next = 0;
  // Nine fields are used up per row and a third as many rows as fields are made, so the index runs
  // past the end of a pool and wraps in field_of.
  for (std::size_t row = 0; row < every.size() / 3; ++row, next += 9) {
    // Rows of plain numbers and rows of any, each in both forms.
    const std::vector<field>& pool = row % 4 < 2 ? plain : every;
    // Bit 1 of the row picks the pool and bit 0 the end, which gives the four combinations in
    // every four rows.
    auto field_of = [&](std::size_t i) { return pool[(next + i) % pool.size()]; };
    const element_end end = row % 2 == 0 ? element_end::a : element_end::b;
    const std::int32_t element = ids[row % ids.size()];
    // Adding row / ids.size() shifts the grid by one more place on each pass through the ids. The
    // first pass pairs an id with itself, the second with the one after it.
    const std::int32_t grid = ids[(row / ids.size() + row) % ids.size()];
    const grid_fields at = {field_of(0), field_of(1), field_of(2)};
    const force_fields forces = {field_of(3), field_of(4), field_of(5),
                                 field_of(6), field_of(7), field_of(8)};
    std::string written;
    append_summary_line(written, end, element, grid, at, forces);
    SCOPED_TRACE(written);
    const std::string text = without_line_feed(written);
    summary_line line;
    ASSERT_TRUE(read_summary_line(text, line));
    EXPECT_EQ(line.element, element);
    EXPECT_EQ(line.grid, grid);
    EXPECT_EQ(line.end, end);
    std::int32_t end_a = 0;
    EXPECT_EQ(end_a_element(text, end_a), end == element_end::a);
    if (end == element_end::a) {
      EXPECT_EQ(end_a, element);
    }
    const std::array<double, 9> want = c_library_reals<9>(text, 2);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_TRUE(testing::same_double(line.position[i], want[i]));
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_TRUE(testing::same_double(line.forces[i], want[3 + i])) << "force " << i;
    }
    // Rows from the mixed pool may hold a number that the fixed-place reader refuses, so its
    // success is demanded of the plain pool only.
    if (&pool == &plain) {
      // The fixed places are counted from the end of the grid id, because ids vary in length. What
      // remains starts with the separator before the first position.
      const std::string_view after_ids = std::string_view(text).substr(
          std::to_string(element).size() + field_separator.size() + std::to_string(grid).size());
      std::array<double, 9> fixed{};
      EXPECT_TRUE(end == element_end::a
                      ? read_reals_at_fixed_places<summary_end_a_layout>(after_ids, fixed)
                      : read_reals_at_fixed_places<summary_end_b_layout>(after_ids, fixed));
    }
  }
}

// Reads every line of `block` with read_summary_line_at, and each again on
// its own, split at its line feed, with read_summary_line: the same lines,
// of the same lengths, read the same. Returns how many were lines.
std::size_t expect_block_read_as_lines(std::string_view block) {
  std::size_t lines_read = 0;
  while (!block.empty()) {
    const std::size_t feed = block.find('\n');
    const std::size_t want_length = feed == std::string_view::npos ? block.size() : feed + 1;
    const std::string_view text = block.substr(0, feed);
    SCOPED_TRACE(std::string(text));
    summary_line alone;
    const bool want = read_summary_line(text, alone);
    summary_line line;
    std::size_t length = 0;
    EXPECT_EQ(read_summary_line_at(block, length, line), want);
    // The length must be right for a refused line as well, since a caller needs it to step over
    // that line to the next.
    EXPECT_EQ(length, want_length);
    if (want) {
      ++lines_read;
      EXPECT_EQ(line.element, alone.element);
      EXPECT_EQ(line.grid, alone.grid);
      EXPECT_EQ(line.end, alone.end);
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(testing::same_double(line.position[i], alone.position[i]));
      for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(testing::same_double(line.forces[i], alone.forces[i]));
    }
    // The step uses the length worked out here, not the one reported, so a wrong report fails once
    // and does not throw off the lines after it.
    block.remove_prefix(want_length);
  }
  return lines_read;
}

const std::string written_a =
    "7 \t 1 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  "
    "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t -9.0000e-001  \n";
const std::string written_b =
    "7 \t 20 \t  1.0000e+000 \t  2.0000e+000 \t  3.0000e+000\t  4.0000e+000 \t  5.0000e+000 \t  "
    "6.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t -9.0000e-001\n";

TEST(ForceLines, ReadsTheLinesOfABlockOneAfterTheOther) {
  // "7 \t 1" then nine reals behind separators and the end-A tail: 5 + 9 * 15 + 2 and the feed.
  summary_line line;
  std::size_t length = 0;
  ASSERT_TRUE(read_summary_line_at(written_a + written_b, length, line));
  EXPECT_EQ(length, 143u);
  EXPECT_EQ(line.end, element_end::a);
  EXPECT_EQ(line.forces[value6], -0.9);
  ASSERT_TRUE(read_summary_line_at(written_b + written_a, length, line));
  // Six bytes for "7 \t 20", nine reals of 15 bytes with their separators, one less for the blank
  // missing before the tab after the third position, and one for the feed: 141.
  EXPECT_EQ(length, 6u + 9 * 15 - 1 + 1);
  EXPECT_EQ(line.grid, 20);
  EXPECT_EQ(line.end, element_end::b);
  std::int32_t element = 0;
  EXPECT_TRUE(end_a_element_at(written_a + written_b, length, element));
  EXPECT_EQ(length, 143u);
  EXPECT_EQ(element, 7);
  // The end B line is refused, yet its length is still reported.
  EXPECT_FALSE(end_a_element_at(written_b + written_a, length, element));
  EXPECT_EQ(length, 141u);

  // Lines of other layouts among them, read as on their own.
  const std::string block =
      written_a + written_b + "\n" + written_a.substr(0, 60) + "\n" + "12345678 \t 1" +
      written_a.substr(5) + "-7 \t 1" + written_a.substr(5) + "7 \t  1" + written_a.substr(5) +
      " 7 \t 1" + written_a.substr(5) +
      "5 \t 6 \t          inf \t         -inf \t          nan\t         -nan \t  1.0000e+000 \t  "
      "1.0000e+000 \t  1.0000e+000 \t  1.0000e+000 \t          inf\n" +
      "7 \t 1 \t  1.0000e+300" + written_a.substr(19) + written_b + written_a.substr(0, 141);
  // Twelve lines are in the block. The empty one and the one cut at 60 bytes lack fields, so the
  // other ten must be read, among them the last, which has no line feed.
  EXPECT_EQ(expect_block_read_as_lines(block), 10u);
}

// Any one byte of two lines changed, the first line still reads as it
// does on its own, and the second line after it.
TEST(ForceLines, ReadsEveryChangedByteOfABlockAsALineAlone) {
  const std::string good = written_a + written_b;
  // A changed byte can also split a line in two or, at the feed, join both into one. The count of
  // lines read therefore varies and is ignored; what matters is that both readers agree.
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (char byte : {'\n', ' ', '\t', '0', '9', '-', '+', 'e', '.', 'x', '\0'}) {
      std::string block = good;
      block[at] = byte;
      expect_block_read_as_lines(block);
    }
  }
}

// The curve and element lines as written read back, at fixed places
// whenever their numbers are plain, and always field by field.
template <const auto& Layout, class Append>
void expect_round_trip(const std::vector<field>& fields, Append append) {
  std::string written;
  append(written);
  SCOPED_TRACE(written);
  const std::string text = without_line_feed(written);
  const std::array<double, Layout.reals> want = c_library_reals<Layout.reals>(text, 0);
  // These layouts have no ids, so the reader gets an empty array for them.
  std::array<std::int32_t, 0> no_ids;
  std::array<double, Layout.reals> by_field{};
  ASSERT_TRUE(read_line_by_field<Layout>(text, no_ids, by_field));
  std::array<double, Layout.reals> fixed{};
  const bool at_fixed_places = read_reals_at_fixed_places<Layout>(text, fixed);
  // Equality checks both directions: the fixed-place reader must accept a line of plain numbers
  // and must refuse one with any other number, leaving it to the reader by field.
  EXPECT_EQ(at_fixed_places, std::ranges::all_of(fields, plain_number));
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(testing::same_double(by_field[i], want[i])) << "field " << i;
    if (at_fixed_places) {
      EXPECT_TRUE(testing::same_double(fixed[i], want[i])) << "field " << i;
    }
  }
}

TEST(ForceLines, CurveAndElementLinesReadBackAsWritten) {
  std::vector<field> fields;
  for (double value : testing::written_reals(60000)) fields.push_back(exponential_field(value));
  // Six fields are taken at a time: the first two make a curve line and the whole group an element
  // line. A remainder of fewer than six is left out.
  for (std::size_t i = 0; i + 6 <= fields.size(); i += 6) {
    const std::vector<field> curve(fields.begin() + i, fields.begin() + i + 2);
    expect_round_trip<curve_layout>(
        curve, [&](std::string& out) { append_curve_line(out, curve[0], curve[1]); });
    const std::vector<field> element(fields.begin() + i, fields.begin() + i + 6);
    expect_round_trip<element_line_layout>(element, [&](std::string& out) {
      append_element_line(out,
                          {element[0], element[1], element[2], element[3], element[4], element[5]});
    });
  }
}

}  // namespace
}  // namespace quorlan
