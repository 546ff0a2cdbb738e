// Number writing must give the C library's bytes, with the exponent widened
// to three digits.
#include "text/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorlan {
namespace {

// The reference: snprintf, then "e+03" made "e+003" and the field padded
// again to its width.
std::string reference_exponential(double value, int width, int precision) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", precision, value);
  std::string s = text;
  // A length of 4 from the 'e' on means a sign and two digits. In "1.2346e+03" the 'e' is at 6 of
  // 10, so the zero goes in at 8 and gives "1.2346e+003". "1.0000e+100" has 5 and stays, and "inf"
  // and "nan" have no 'e' at all.
  std::size_t e = s.find('e');
  if (e != std::string::npos && s.size() - e == 4)
    s.insert(s.begin() + static_cast<long>(e) + 2, '0');
  // Padding comes after the widening, since the added zero uses up a column: 11 characters in a
  // width of 12 get one space. Text longer than the width is kept whole.
  std::string padding(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))),
                      ' ');
  return padding.append(s);
}

std::string ours_exponential(double value, int width, int precision) {
  char text[max_conversion_chars];
  // The string's extent comes from the return value, not from a terminating zero.
  return std::string(text, write_exponential(text, value, width, precision));
}

std::string reference_fixed(double value) {
  // The longest text is that of the lowest double: a sign, 309 digits, the point and six decimals,
  // 317 characters.
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

std::string ours_fixed(double value) {
  char text[max_conversion_chars];
  return std::string(text, write_fixed(text, value, 6));
}

// Compares one value in the three forms tested here: %12.4e, %12.5e and %f. `failures` is shared
// by a test's calls: every mismatch raises it but only the first five are printed, so the caller
// must check at its end that it is still 0. Values are shown in hexadecimal, which gives their
// exact bits.
void expect_same(double value, int& failures) {
  for (int precision : {4, 5}) {
    std::string want = reference_exponential(value, 12, precision);
    std::string got = ours_exponential(value, 12, precision);
    if (want != got && ++failures <= 5) {
      ADD_FAILURE() << std::hexfloat << value << " %12." << precision << "e: want \"" << want
                    << "\", got \"" << got << "\"";
    }
  }
  std::string want = reference_fixed(value);
  std::string got = ours_fixed(value);
  if (want != got && ++failures <= 5) {
    ADD_FAILURE() << std::hexfloat << value << " %lf: want \"" << want << "\", got \"" << got
                  << "\"";
  }
}

TEST(FormatExponential, WidensTheExponentToThreeDigits) {
  struct row {
    double value;
    const char* e12_4;
    const char* e12_5;
  };
  // 9.99995e+99 rounds up to 1.0000e+100 at four decimals but keeps e+099 at five, so the exponent
  // can be settled only after rounding. "-5.00000e-002" has 13 characters and overruns the width
  // of 12 uncut. Zero, infinity and NaN keep their minus sign.
  const row rows[] = {
      {1234.5678, " 1.2346e+003", "1.23457e+003"},
      {-0.05, "-5.0000e-002", "-5.00000e-002"},
      {0.0, " 0.0000e+000", "0.00000e+000"},
      {-0.0, "-0.0000e+000", "-0.00000e+000"},
      {9.99995e+99, " 1.0000e+100", "9.99995e+099"},
      {1e-300, " 1.0000e-300", "1.00000e-300"},
      {std::numeric_limits<double>::infinity(), "         inf", "         inf"},
      {-std::numeric_limits<double>::infinity(), "        -inf", "        -inf"},
      {std::numeric_limits<double>::quiet_NaN(), "         nan", "         nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "        -nan", "        -nan"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.e12_4);
    EXPECT_EQ(ours_exponential(r.value, 12, 4), r.e12_4);
    EXPECT_EQ(ours_exponential(r.value, 12, 5), r.e12_5);
  }
}

TEST(FormatNumbers, AgreeWithTheCLibraryOnHardCases) {
  int failures = 0;
  // Many of these lie next to a halfway case without being exactly on it, so the result depends on
  // the stored binary value, not on the decimal written here. 9.99995, for one, decides at four
  // decimals between 9.9999e+000 and 1.0000e+001.
  double specials[] = {0.0,
                       -0.0,
                       std::numeric_limits<double>::min(),
                       std::numeric_limits<double>::denorm_min(),
                       -std::numeric_limits<double>::denorm_min(),
                       std::numeric_limits<double>::max(),
                       -std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(),
                       0.5e-6,
                       2.5e-6,
                       0.0000005,
                       0.125,
                       0.375,
                       2.5,
                       1.00005,
                       1.000050,
                       9.99995e+02,
                       9.999950e+02,
                       9.99995,
                       99999.95,
                       0.999995,
                       0.99995,
                       1.5e-320};
  for (double v : specials) expect_same(v, failures);
  // Every power of ten, and its neighbours, crosses an exponent boundary.
  for (int exponent = -323; exponent <= 308; ++exponent) {
    // The loop covers every power of ten a double can hold: 1e-323 is already subnormal, and 1e309
    // would overflow. The neighbour below a normal power starts with a run of nines and must round
    // up into the decade above.
    double p = std::pow(10.0, exponent);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), -p}) {
      expect_same(v, failures);
    }
  }
  // Exact ties at the fifth and sixth significant digit: round half to even.
  for (int k = 0; k < 2000; ++k) {
    // With k = 0 and m = 0, 10000.5 is halfway at four decimals and goes to the even 1.0000e+004;
    // with k = 1, 10001.5 goes up to 1.0002e+004. The second call does the same one digit further
    // on, for five decimals and negative values.
    for (int m = 0; m <= 8; ++m) {
      expect_same((10000 + k + 0.5) * std::pow(10.0, m), failures);
      expect_same(-(100000 + k + 0.5) * std::pow(10.0, m), failures);
    }
  }
  // Ties at four and five decimals: k + 0.5 units of the last digit, exact in binary.
  for (int k = 0; k < 4000; ++k) {
    // The scales are powers of two, so the product loses no bits: k = 0 with 1.0 / 32 is exactly
    // 0.015625.
    for (double scale : {1.0 / 1024, 1.0 / 32, 1.0, 1024.0})
      expect_same((k + 0.5) * scale, failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatNumbers, AgreeWithTheCLibraryOnGeneratedValues) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  int failures = 0;
  for (int i = 0; i < 100000; ++i) {
    // Any 64 bits form a double, so this reaches the whole range of exponents in both signs. About
    // one in 2048 has all exponent bits set and is in practice a NaN.
    expect_same(std::bit_cast<double>(random()), failures);
    expect_same(mantissa(random) * std::pow(10.0, exponent(random)), failures);
    // Values printed to four decimals and read back, as listings hold them.
    expect_same(std::round(mantissa(random) * 1e4) / 1e4, failures);
    // Values as solvers print them, read back: seven digits, small exponents.
    char printed[32];
    // At most 13 characters, as in "-1.234567E+30", so the buffer has ample room.
    std::snprintf(printed, sizeof printed, "%.6E",
                  mantissa(random) * std::pow(10.0, exponent(random)));
    expect_same(std::strtod(printed, nullptr), failures);
  }
  EXPECT_EQ(failures, 0);
}

// Every precision the direct path writes, in fields narrower and wider
// than the text, at the ends of the exponents it scales exactly and of the
// table that judges decades, and next to rounding up into a new decade.
TEST(FormatExponential, AgreesWithTheCLibraryAtEveryPrecisionAndWidth) {
  std::mt19937_64 random(1218);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 32);
  // The run from 9.5 to 9.999995 has a near-halfway case for each precision from 0 to 5. 9.5 is an
  // exact tie and rounds to the even 1e+001, while 9.95 is stored slightly low and stays 9.9e+000.
  // 1e+22 is the last power of ten a double holds exactly; 1e+23 is not exact.
  std::vector<double> values = {9.99995e+02, 9.9999499999e+02,
                                9.5,         9.95,
                                9.995,       9.9995,
                                9.99995,     9.999995,
                                0.95,        1e-5,
                                1e+22,       1e+23,
                                1e+27,       1e-27,
                                1e-28,       4.4e-22,
                                5e-324,      -0.0,
                                0.0,         HUGE_VAL,
                                -HUGE_VAL,   std::nan("")};
  for (int e = -32; e <= 32; ++e) {
    double p = std::pow(10.0, e);
    // The last two factors straddle a rounding point at five decimals: 9.9999951 carries into the
    // next decade, 9.9999949 stays at 9.99999. At four decimals both carry.
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 9.5 * p,
                                 9.9999951 * p, 9.9999949 * p});
  }
  for (int i = 0; i < 20000; ++i)
    values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  int failures = 0;
  for (double value : values) {
    for (double v : {value, -value}) {
      for (int precision = 0; precision <= 7; ++precision) {
        // The longest text, a negative value at precision 7, has 15 characters and the shortest,
        // "inf" or "nan", has 3. Widths 0 and 1 therefore never pad, 16 and above always do, and
        // those between depend on the value.
        for (int width : {0, 1, 7, 11, 12, 13, 16, 21, 30}) {
          std::string want = reference_exponential(v, width, precision);
          std::string got = ours_exponential(v, width, precision);
          if (want != got && ++failures <= 5) {
            ADD_FAILURE() << std::hexfloat << v << " %" << width << "." << precision << "e: want \""
                          << want << "\", got \"" << got << "\"";
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// write_result_exponential against the C library's reading of the same
// decimal, printed: digits of every count up to past the 15 it takes, ends
// halfway between two results and next to them, runs of nines that carry
// into a new decade, and powers of ten at and beyond the range it takes.
// The listing's usual seven digits must take it unless halfway.
TEST(FormatExponential, WritesReadDecimalsFromTheirDigitsAsTheCLibrary) {
  std::mt19937_64 random(1203);
  std::uniform_int_distribution<int> count(0, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> scale(-330, 320);
  std::uniform_int_distribution<int> usual_scale(-16, 8);
  static const char* endings[] = {"", "", "5", "50", "500000", "49", "51", "4999", "5001", "0"};
  int failures = 0;
  int usual_misses = 0;
  auto check = [&](const std::string& digits, long long at, bool negative, bool usual) {
    const std::uint64_t value = digits.empty() ? 0 : std::stoull(digits);
    char ours[16];
    char* end = write_result_exponential(ours, negative, value, at);
    const std::string text =
        (negative ? "-" : "") + (digits.empty() ? "0" : digits) + "e" + std::to_string(at);
    if (end == nullptr) {
      if (usual && digits.substr(5) != "50") ++usual_misses;
      return;
    }
    std::string want = reference_exponential(std::strtod(text.c_str(), nullptr), 12, 4);
    std::string got(ours, end);
    if (want != got && ++failures <= 5) {
      ADD_FAILURE() << text << ": want \"" << want << "\", got \"" << got << "\"";
    }
  };
  for (int i = 0; i < 300000; ++i) {
    std::string digits;
    if (random() % 4 == 0) digits = std::string(1 + random() % 7, '9');
    for (int n = count(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
    // Five digits, then the least past or short of halfway that 7 to 19 digits hold.
    if (random() % 8 == 0) {
      const std::size_t between = random() % 13;
      const bool past = random() % 2 == 0;
      digits = digits.substr(0, 5) + (past ? "5" : "4") + std::string(between, past ? '0' : '9') +
               (past ? "1" : "9");
    }
    digits += endings[random() % std::size(endings)];
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 19) digits.resize(19);
    check(digits, scale(random), random() % 2 == 0, false);
    // The listing's own: seven digits, the first not zero.
    std::string usual(1, static_cast<char>('1' + digit(random) % 9));
    for (int n = 0; n < 6; ++n) usual += static_cast<char>('0' + digit(random));
    if (random() % 3 == 0) usual.replace(5, 2, endings[3 + random() % 7], 0, 2);
    check(usual.substr(0, 7), usual_scale(random), random() % 2 == 0, true);
  }
  for (int at = -310; at <= 310; ++at) {
    check("1", at, false, false);
    check("9999951", at - 6, true, false);
    check("1000000", at - 6, false, false);
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(usual_misses, 0);
}

TEST(FormatIntegers, AgreeWithTheCLibrary) {
  // Includes both ends of the 32-bit range; -2147483648 has no positive counterpart in 32 bits, so
  // negating it there would overflow.
  for (std::int64_t v : {0L, 1L, -1L, 101L, -7L, 2147483647L, -2147483648L}) {
    char want[32];
    std::snprintf(want, sizeof want, "%ld", static_cast<long>(v));
    char got[32];
    EXPECT_EQ(std::string(got, write_integer(got, v)), want);
  }
}

TEST(Print, WritesTheFormatsConversionByConversion) {
  // Each print appends and `out` is never cleared, so the one comparison at the end covers all
  // four calls and their order.
  std::string out;
  // The arguments carry their own types: a 32-bit integer serves %ld here and %d below. Tabs and
  // spaces between conversions must pass through unchanged.
  print(out, "%ld \t %ld \t %12.4e\t %12.5e  \n",
        {std::int32_t{101}, std::int32_t{-2}, 1.5, -0.25});
  print(out, " %s \n", {"name.out"});
  // The brackets and digits before the conversion are plain text, and %lf without a precision
  // writes six decimals.
  print(out, "node[i][0]=%lf \n", {104.0});
  print(out, "key %d  %ld\n", {std::int32_t{3}, std::int32_t{4}});
  EXPECT_EQ(out,
            "101 \t -2 \t  1.5000e+000\t -2.50000e-001  \n"
            " name.out \n"
            "node[i][0]=104.000000 \n"
            "key 3  4\n");
}

}  // namespace
}  // namespace quorlan
