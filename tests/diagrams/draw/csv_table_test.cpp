/*
 * Checks the CSV table of summary lines, from the layout of its rows down to the text of each
 * number. Lines parsed from listing text go through csv_table into an output_file, while quoting
 * and number writing are tested on their own. The number test holds append_shortest() against a
 * slower reference built on snprintf and strtod, over chosen edge values and 200,000 generated
 * ones.
 */
#include "diagrams/draw/csv_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "diagrams/draw/number_text.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

TEST(CsvTable, WritesAHeaderAndOneRowPerLine) {
  scratch_dir dir;
  {
    // The inner scope ends the file and the table before the text is read back; the table is
    // finished first and the file committed after it.
    output_file file(dir.file("summary.csv"));
    csv_table table(file);
    summary_line a;
    ASSERT_TRUE(read_summary_line(
        "101 \t 1 \t  0.0000e+000 \t  1.0000e-001 \t  0.0000e+000 \t  1.1250e+002 \t  "
        "1.2346e+001 \t  6.0000e+001 \t  3.0000e+000 \t  0.0000e+000 \t          inf  ",
        a));
    summary_line b;
    ASSERT_TRUE(read_summary_line(
        "101 \t 2 \t  2.5000e+000 \t  0.0000e+000 \t  0.0000e+000\t -1.1250e+002 \t  "
        "1.1250e+001 \t  3.0000e+001 \t  1.5000e+000 \t         -nan \t -2.2500e+000",
        b));
    // Neither input line holds a load case or an end letter: the 3 comes from the call, and
    // element 101's first line comes out as end A, its second as B.
    table.add(a, 3);
    table.add(b, 3);
    table.finish();
    file.commit();
  }
  EXPECT_EQ(dir.read("summary.csv"),
            "load_case,element,end,grid,x,y,z,BM1,BM2,shear1,shear2,value5,value6\r\n"
            "3,101,A,1,0,0.1,0,112.5,12.346,60,3,0,inf\r\n"
            "3,101,B,2,2.5,0,0,-112.5,11.25,30,1.5,-nan,-2.25\r\n");
}

TEST(CsvTable, QuotesFieldsAsRfc4180Does) {
  struct row {
    std::string field;
    std::string want;
  };
  // A lone carriage return needs quotes too, since rows end in CR LF. Quotes inside a field are
  // doubled, and an empty field stays bare.
  const std::vector<row> rows = {
      {"A", "A"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const row& each : rows) {
    std::string out;
    append_csv_field(out, each.field);
    EXPECT_EQ(out, each.want);
  }
}

// The shortest text that strtod reads back as the same double: no %.Ng of
// the C library that reads back is shorter.
std::string shortest_printf(double value) {
  char text[64];
  // The loop ends at 17 digits at the latest, which is enough for any double to read back exactly.
  // NaN never equals itself, so it needs its own way out.
  for (int precision = 1;; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    double back = std::strtod(text, nullptr);
    if (precision == 17 || back == value || std::isnan(value)) return text;
  }
}

// Comparing bits tells 0.0 from -0.0, which == would not. NaNs are compared by sign alone, as
// their other bits need not survive the trip through text.
bool same_double(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Every value of the summary comes back from the table as the same double.
TEST(CsvTable, WritesTheShortestNumberThatReadsBackAsTheSameDouble) {
  std::mt19937_64 random(7);
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-320,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                0.1,
                                -9.757019e-05,
                                123456789012345678.0};
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int> digits(1, 17);
  for (int i = 0; i < 200000; ++i) {
    double value = std::bit_cast<double>(random());
    if (i % 2 == 0) {
      char text[32];
      // The shift leaves 53 bits, which a double holds exactly. %E counts the digits after the
      // point, hence the 1 taken off to get 1 to 17 significant digits.
      std::snprintf(text, sizeof text, "%.*E", digits(random) - 1,
                    std::ldexp(double(random() >> 11), exponent(random)));
      value = std::strtod(text, nullptr);  // as a listing prints it
    }
    values.push_back(value);
  }
  int mismatches = 0;
  for (double value : values) {
    std::string got;
    append_shortest(got, value);
    std::string want = shortest_printf(value);
    double back = std::strtod(got.c_str(), nullptr);
    // A result shorter than the reference passes, because %g pads exponents, as in 1e-05. The
    // count goes up only on a mismatch, and just the first five are printed.
    if ((!same_double(back, value) || got.size() > want.size()) && ++mismatches <= 5) {
      ADD_FAILURE() << std::hexfloat << value << ": " << got << " against " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace quorlan
