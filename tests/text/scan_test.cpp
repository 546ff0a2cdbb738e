// The number reader must agree with glibc's scanf on every input: the
// result, the value (bit for bit) and how many characters were consumed.
#include "text/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "support/scratch_run.h"
#include "text/listing_reader.h"

namespace quorlan {
namespace {

struct scanned {
  int result = 0;
  std::uint64_t bits = 0;  // of the real, or the integer
  long consumed = 0;
};

// A stream over `text` (which must outlive it).
std::FILE* open_text(std::string& text) {
  return text.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(text.data(), text.size(), "r");
}

// fscanf on a memory stream: ftell tells how far the C library read,
// including characters a failed conversion consumed.
scanned c_library_scan(const std::string& text, const char* format, bool real) {
  scanned out;
  std::string copy = text;
  std::FILE* in = open_text(copy);
  double real_value = -7.25;
  long integer_value = -7;
  out.result =
      real ? std::fscanf(in, format, &real_value) : std::fscanf(in, format, &integer_value);
  out.consumed = std::ftell(in);
  std::fclose(in);
  if (real) {
    out.bits = std::bit_cast<std::uint64_t>(real_value);
  } else {
    long clamped = std::clamp<long>(integer_value, INT32_MIN, INT32_MAX);
    out.bits = static_cast<std::uint64_t>(clamped);
  }
  return out;
}

scanned our_scan(const std::string& text, bool real) {
  scanned out;
  line_cursor in(text);
  double real_value = -7.25;
  std::int32_t integer_value = -7;
  out.result = real ? scan_fields(in, trailing_space::no, real_value)
                    : scan_fields(in, trailing_space::no, integer_value);
  out.consumed = static_cast<long>(text.size() - in.rest().size());
  out.bits = real ? std::bit_cast<std::uint64_t>(real_value)
                  : static_cast<std::uint64_t>(static_cast<long>(integer_value));
  return out;
}

// skip_real must fail and consume exactly as scan_real does.
bool skip_agrees(const std::string& text) {
  line_cursor scanning(text);
  line_cursor skipping(text);
  double ignored = 0;
  scan_result scanned_result = scan_real(scanning, ignored);
  return skip_real(skipping) == scanned_result && skipping.rest().size() == scanning.rest().size();
}

// A real field read straight from its digits keeps a decimal whose nearest
// double is the value read, sign and all.
bool decimal_agrees(const std::string& text) {
  line_cursor in(text);
  real_field field;
  if (scan_field(in, field) != scan_result::assigned || !field.decimal.exact) return true;
  const real_digits& d = field.decimal;
  char decimal[64];
  std::snprintf(decimal, sizeof decimal, "%s%llue%lld", d.negative ? "-" : "",
                static_cast<unsigned long long>(d.digits), d.scale);
  return std::bit_cast<std::uint64_t>(std::strtod(decimal, nullptr)) ==
         std::bit_cast<std::uint64_t>(field.value);
}

void expect_same(const std::string& text, bool real, int& failures) {
  if (real && !skip_agrees(text) && ++failures <= 5) {
    ADD_FAILURE() << "skip_real differs from scan_real on \"" << text << "\"";
  }
  if (real && !decimal_agrees(text) && ++failures <= 5) {
    ADD_FAILURE() << "the digits kept differ from the value read on \"" << text << "\"";
  }
  scanned want = c_library_scan(text, real ? "%lf" : "%ld", real);
  scanned got = our_scan(text, real);
  if (want.result == got.result && want.bits == got.bits && want.consumed == got.consumed) return;
  if (++failures > 5) return;
  ADD_FAILURE() << (real ? "%lf" : "%ld") << " of \"" << text << "\": C library " << want.result
                << " fields, " << std::hexfloat << std::bit_cast<double>(want.bits) << " ("
                << want.bits << "), " << want.consumed << " consumed; ours " << got.result << ", "
                << std::bit_cast<double>(got.bits) << " (" << got.bits << "), " << got.consumed;
}

TEST(ScanReal, AgreesWithTheCLibraryOnHardCases) {
  const char* cases[] = {
      "",
      " ",
      "\n",
      "1",
      "-1",
      "+1.5",
      " 1.5",
      "\t\n\r\v\f7",
      "1e",
      "1e5",
      "1E+02",
      "1e+",
      "1e-",
      "1e+-5",
      "1.",
      ".5",
      ".",
      "-.",
      "+.",
      "-",
      "+",
      "+-1",
      "-+1",
      "0",
      "-0",
      "0.0",
      "-0.0E+00",
      "00012.5",
      "0x",
      "0X1",
      "0x1.8p3",
      "0x1p",
      "0x.p1",
      "0x.8",
      "0xg",
      "-0x1p-2",
      "0x1P+1023",
      "0xffffffffffffffffffffp0",
      "inf",
      "INF",
      "-inf",
      "infinity",
      "INFINITY",
      "infinit",
      "infx",
      "INFO",
      "in",
      "i",
      "nan",
      "NAN",
      "-nan",
      "nan(abc)",
      "na",
      "n",
      "NOTE",
      "nx",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9406564584124654e-324",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "9007199254740993",
      "9007199254740992.5",
      "0.1000000000000000055511151231257827021181583404541015625",
      "1e23",
      "8.589973e9",
      "123456789012345678901234567890",
      "1.5e00000000000000000000000000001",
      "100ergs",
      "1.2345E+02ABC",
      "1.0E+00\r\n",
      "5.5.5",
      "1e5e5",
      "E5",
      "e5",
      "1..2",
      "--1",
      "1,5",
      // The listing's own shape, and each way out of it.
      "-4.891144E+04",
      "  -4.891144E+04   3.219047E+00",
      "         1.000000E+00",
      "-0.000000E+00",
      "0.000000E+00",
      "0.000",
      "1.0000000E+01",
      "1.00000000E+01",
      "1.000000E+1",
      "1.000000E01",
      "1.000000E+001",
      "1.000000E+0001",
      "1.000000E+00001",
      "1.000000E+",
      "1.000000E+0",
      "1.000000E+00x",
      "1.000000F+00",
      "1.0000000",
      "1.00000000",
      "1.E+00",
      "12.345678E+00",
      "9.999999E+28",
      "9.999999E+29",
      "1.000000E-16",
      "1.000000E-17",
      "4.940656E-324",
      "2.470328E-324",
      "2.470329E-324",
      "2.225074E-308",
      "1.797693E+308",
      "1.797694E+308",
      "9.999999E+999",
      "5.000000E-01 ",
      "9.007199254740993E+15",
      "1.2345678901234567890E+00",
  };
  int failures = 0;
  for (const char* text : cases) expect_same(text, true, failures);
  EXPECT_EQ(failures, 0);
}

TEST(ScanInteger, AgreesWithTheCLibraryOnHardCases) {
  const char* cases[] = {
      "",
      " ",
      "0",
      "-0",
      "+7",
      "  42x",
      "-",
      "+",
      "-x",
      "x",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "99999999999999999999",
      "-22147483647",
      "00000000000000000000000000012",
      "1.5",
      "1e5",
      "0x10",
      "\n\n 101 ",
  };
  int failures = 0;
  for (const char* text : cases) expect_same(text, false, failures);
  EXPECT_EQ(failures, 0);
}

// Strings built from the pieces numbers and listings are made of, so that
// every branch of the reader meets every neighbour.
std::string random_text(std::mt19937_64& random) {
  static const char* pieces[] = {
      "0",  "1", "5",  "9",   "12", "0000",       "99999999",    ".",        "e", "E",
      "+",  "-", "x",  "X",   "p",  "P",          "a",           "f",        "i", "n",
      "N",  "I", "F",  "t",   "y",  "inf",        "nan",         "infinity", " ", "\t",
      "\n", "Q", "e+", "E-0", "0x", "1.2345E+02", "-5.0000E-02", "(",        ")"};
  std::uniform_int_distribution<int> count(0, 7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string text;
  for (int i = count(random); i > 0; --i) text += pieces[pick(random)];
  return text;
}

// A number as a solver prints it: mantissa digits, an exponent, a sign.
std::string random_listing_number(std::mt19937_64& random) {
  std::uniform_int_distribution<int> digits(1, 20);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-330, 330);
  std::uniform_int_distribution<int> coin(0, 3);
  std::string text = coin(random) == 0 ? "-" : "";
  text += std::to_string(digit(random));
  text += '.';
  for (int i = digits(random); i > 0; --i) text += static_cast<char>('0' + digit(random));
  if (coin(random) != 0) {
    text += coin(random) ? 'E' : 'e';
    text += std::to_string(exponent(random));
  }
  return text;
}

// A number near the edges of what is read straight from its digits: up to
// 17 significant digits, leading zeros, exponents around 10^22, and
// whatever may follow it on the line.
std::string random_plain_number(std::mt19937_64& random) {
  static const char* signs[] = {"", "", "-", "+"};
  static const char* zeros[] = {"", "", "0", "000", "0.000"};
  static const char* after[] = {"", " ", "\n", "\t7", "x", ",", "E", "e+", ".5", "-1", " 1.0E+00"};
  std::uniform_int_distribution<int> digits(0, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_int_distribution<std::size_t> pick(0, 100);
  std::string text = signs[pick(random) % std::size(signs)];
  text += zeros[pick(random) % std::size(zeros)];
  int count = digits(random);
  int point = pick(random) % 4 == 0 ? -1 : digits(random) % (count + 1);
  for (int i = 0; i < count; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + digit(random));
  }
  if (pick(random) % 5 != 0)
    if (pick(random) % 5 != 0) {
      text += pick(random) % 2 ? 'E' : 'e';
      text += std::to_string(exponent(random));
    }
  return text + after[pick(random) % std::size(after)];
}

// Text around the shape listings print ("  -1.234567E+01"), with every
// piece pushed over its edges: zero to nine digits after the point, one or
// two before it, exponents of zero to five digits and at the limits of
// exact scaling and of the double, white space wider than a word, and
// texts that end inside or right after the number.
std::string random_listing_field(std::mt19937_64& random) {
  static const char* gaps[] = {"", " ", "  ", "   ", "        ", "         ", "\t", " \t  ", "\v "};
  static const char* signs[] = {"", "-", "+", "-", ""};
  static const char* exponent_letters[] = {"E", "e", "E", "E"};
  static const char* exponent_signs[] = {"+", "-", "", "+-"};
  static const char* after[] = {
      "", "", " ", "\n", "\t", "x", "E", ".", "5", "e+", "  ", " 1", "  -4.891144E+04"};
  static const int edge_exponents[] = {0,   1,   9,   15,  16,  21,   22,  23,  28,
                                       29,  100, 290, 300, 305, 307,  308, 309, 316,
                                       323, 324, 325, 330, 999, 1000, 9999};
  std::uniform_int_distribution<int> fraction_digits(0, 9);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent_digits(0, 5);
  std::uniform_int_distribution<std::size_t> pick(0, 1000);
  std::string text = gaps[pick(random) % std::size(gaps)];
  text += signs[pick(random) % std::size(signs)];
  text += static_cast<char>('0' + digit(random));
  if (pick(random) % 8 == 0) text += static_cast<char>('0' + digit(random));
  text += '.';
  for (int i = fraction_digits(random); i > 0; --i) {
    text += static_cast<char>('0' + (pick(random) % 4 == 0 ? 9 : digit(random)));
  }
  if (pick(random) % 6 != 0) {
    text += exponent_letters[pick(random) % std::size(exponent_letters)];
    text += exponent_signs[pick(random) % std::size(exponent_signs)];
    std::string exponent;
    if (pick(random) % 2 == 0) {
      exponent = std::to_string(edge_exponents[pick(random) % std::size(edge_exponents)]);
    } else {
      for (int i = exponent_digits(random); i > 0; --i) exponent += std::to_string(digit(random));
    }
    // Listings pad their exponents to two digits.
    if (exponent.size() == 1 && pick(random) % 2 == 0) exponent = "0" + exponent;
    text += exponent;
  }
  return text + after[pick(random) % std::size(after)];
}

// The shape listings print most ("  -1.234567E+01  "), cut short or with
// one or two characters changed to a neighbour of the classes it is told
// by: a byte on either side of the digits, of the point, of the exponent
// letter and of the signs, white space of every kind, and bytes above 127.
std::string random_usual_field(std::mt19937_64& random) {
  static const char* bodies[] = {"-1.234567E+01", "9.999999e-99", "0.000000E+00", "+5.000000E+123",
                                 "1.000000E-307"};
  static const char neighbours[] = {
      '/', '0', '9',  ':',  '.',  ',',  '-',  '+',    '*', 'E',    'e',    'D',    'F',    'd',
      'f', ' ', '\t', '\n', '\v', '\r', '\f', '\x1f', '!', '\x85', '\xc5', '\xe5', '\xb0', '\xff'};
  std::uniform_int_distribution<std::size_t> pick(0, 1000);
  std::string text = "  ";
  text += bodies[pick(random) % std::size(bodies)];
  text += pick(random) % 2 ? "  -4.891144E+04" : (pick(random) % 2 ? "\n" : "");
  for (std::size_t changes = pick(random) % 3; changes > 0; --changes) {
    text[pick(random) % text.size()] = neighbours[pick(random) % std::size(neighbours)];
  }
  if (pick(random) % 4 == 0) text.resize(pick(random) % (text.size() + 1));
  return text;
}

// The shape listings print most with every digit drawn: each digit value
// at each place, exponents of two and three digits of either sign and
// letter case, and what may follow the number.
std::string random_usual_number(std::mt19937_64& random) {
  static const char* signs[] = {"", "-", "+"};
  static const char* after[] = {"", " ", "\n", "\t", "x", "0", "  -4.891144E+04"};
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<std::size_t> pick(0, 1000);
  std::string text = pick(random) % 2 ? " " : "";
  text += signs[pick(random) % std::size(signs)];
  text += static_cast<char>('0' + digit(random));
  text += '.';
  for (int i = 0; i < 6; ++i) text += static_cast<char>('0' + digit(random));
  text += pick(random) % 4 ? 'E' : 'e';
  text += pick(random) % 2 ? '+' : '-';
  for (int i = pick(random) % 3 ? 2 : 3; i > 0; --i) text += static_cast<char>('0' + digit(random));
  return text + after[pick(random) % std::size(after)];
}

TEST(ScanReal, AgreesWithTheCLibraryOnGeneratedText) {
  std::mt19937_64 random(20261218);
  int failures = 0;
  for (int i = 0; i < 200000; ++i) expect_same(random_text(random), true, failures);
  for (int i = 0; i < 200000; ++i) expect_same(random_listing_number(random), true, failures);
  for (int i = 0; i < 200000; ++i) expect_same(random_plain_number(random), true, failures);
  for (int i = 0; i < 200000; ++i) expect_same(random_listing_field(random), true, failures);
  for (int i = 0; i < 200000; ++i) expect_same(random_usual_field(random), true, failures);
  for (int i = 0; i < 200000; ++i) expect_same(random_usual_number(random), true, failures);
  EXPECT_EQ(failures, 0);
}

TEST(ScanInteger, AgreesWithTheCLibraryOnGeneratedText) {
  std::mt19937_64 random(7);
  int failures = 0;
  for (int i = 0; i < 100000; ++i) expect_same(random_text(random), false, failures);
  EXPECT_EQ(failures, 0);
}

// A whole force row format, fields kept when not reached, trailing space.
TEST(ScanFields, MatchesTheCLibraryOnRowFormats) {
  const char* rows[] = {
      "101 0.0 -5.0E+01 1.0E+00 1.0E+01 2.0E+00 3.0E+00 4.0E+00\n\n  next",
      "101 0.0 -5.0E+01\n",
      "101 0.0 -5.0E+01 oops 1.0\n",
      "",
      "   \n",
      "x 1 2",
      "7 8 9 10 11 12 13 14 15 16",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    std::string copy = row;
    std::FILE* in = open_text(copy);
    long id = -1;
    double v[7] = {-1, -1, -1, -1, -1, -1, -1};
    int want = std::fscanf(in, "%ld %lf %lf %lf %lf %lf %lf %lf ", &id, &v[0], &v[1], &v[2], &v[3],
                           &v[4], &v[5], &v[6]);
    long want_consumed = std::ftell(in);
    std::fclose(in);

    line_cursor cursor(copy);
    std::int32_t our_id = -1;
    double w[7] = {-1, -1, -1, -1, -1, -1, -1};
    int got =
        scan_fields(cursor, trailing_space::yes, our_id, w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(our_id, id);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w[i]), std::bit_cast<std::uint64_t>(v[i])) << i;
    }
    EXPECT_EQ(static_cast<long>(copy.size() - cursor.rest().size()), want_consumed);
  }
}

// The stream source must read exactly as the line source does, also when a
// number lies across the end of the reader's block.
TEST(ScanFields, ReadsTheSameAcrossBlockEnds) {
  testing::scratch_dir dir;
  std::string text = "  12 -3.25E+02\n 0x1p3 1e400\n-7 inf NOTE";
  dir.write("numbers", text);
  for (std::size_t block : {1, 2, 3, 7, 4096}) {
    SCOPED_TRACE(block);
    listing_reader reader(block);
    ASSERT_TRUE(reader.open(dir.file("numbers")));
    std::int32_t a = 0, c = 0;
    double b = 0, d = 0, e = 0, f = 0, g = 0;
    EXPECT_EQ(scan_fields(reader, trailing_space::yes, a, b, d, e, c, f, g), 6);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -325.0);
    EXPECT_EQ(d, 8.0);
    EXPECT_EQ(e, HUGE_VAL);
    EXPECT_EQ(c, -7);
    EXPECT_EQ(f, HUGE_VAL);
    std::string_view rest;
    ASSERT_TRUE(reader.read_line(rest));
    EXPECT_EQ(rest, "TE");  // "NO" was consumed by the failed conversion
  }
}

}  // namespace
}  // namespace quorlan
