#include "results/line_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorlan {
namespace {

// Two reals of "%12.4e", one blank between them.
inline constexpr line_layout<0, 2> two_reals = {{"", " "}, "", 12, 4};

// "%12.4e" text of `digits` (d.dddd without its point) and `exponent`.
std::string field_text(bool negative, unsigned digits, int exponent) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%u.%04ue%c%03d", negative ? '-' : ' ', digits / 10000,
                digits % 10000, exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

double c_library_real(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Whether the power of ten beside the four decimals of a field is an exact double.
bool exact_power(const std::string& field) {
  const int scale = std::atoi(field.c_str() + 8) - 4;
  return scale >= -22 && scale <= 22;
}

// Every mantissa of "%12.4e", at every exponent whose power of ten beside
// the four decimals is an exact double and one past each end, read at fixed
// places as strtod reads it, or refused when its power of ten is not exact.
TEST(LineLayout, ReadsEveryFixedPlaceRealAsStrtod) {
  int mismatches = 0;
  for (int exponent = -19; exponent <= 27; ++exponent) {
    const bool exact = exponent - 4 >= -22 && exponent - 4 <= 22;
    for (unsigned digits = 0; digits <= 99999; ++digits) {
      const std::string first = field_text(digits % 2 == 1, digits, exponent);
      const std::string second = field_text(digits % 3 == 0, 99999 - digits, exponent);
      std::array<double, 2> reals{};
      const bool read = read_reals_at_fixed_places<two_reals>(first + " " + second, reals);
      if (read != exact || (read && (std::bit_cast<std::uint64_t>(reals[0]) !=
                                         std::bit_cast<std::uint64_t>(c_library_real(first)) ||
                                     std::bit_cast<std::uint64_t>(reals[1]) !=
                                         std::bit_cast<std::uint64_t>(c_library_real(second))))) {
        if (++mismatches <= 5) ADD_FAILURE() << first << " " << second << " read " << read;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Any one byte of a line changed, the line is refused, or read at fixed
// places as strtod reads its two fields.
TEST(LineLayout, RefusesEveryByteOutOfPlace) {
  const std::string good = " 1.2500e+002 -3.0000e-001";
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = good;
      text[at] = static_cast<char>(byte);
      SCOPED_TRACE(text);
      const std::string first = text.substr(0, 12);
      const std::string second = text.substr(13);
      std::array<double, 2> reals{};
      const bool read = read_reals_at_fixed_places<two_reals>(text, reals);
      char* end = nullptr;
      const double want_first = std::strtod(first.c_str(), &end);
      const bool first_whole = end == first.c_str() + first.size();
      const double want_second = std::strtod(second.c_str(), &end);
      const bool second_whole = end == second.c_str() + second.size();
      if (read) {
        EXPECT_TRUE(first_whole && second_whole);
        EXPECT_EQ(reals[0], want_first);
        EXPECT_EQ(reals[1], want_second);
      }
      // A digit for a digit, or one sign for the other, keeps the shape.
      const bool same_kind =
          exact_power(first) && exact_power(second) &&
          ((std::isdigit(byte) && std::isdigit(good[at])) ||
           ((at == 8 || at == 21) && (byte == '+' || byte == '-')) ||
           ((at == 0 || at == 13) && (byte == ' ' || byte == '-')) || byte == good[at]);
      EXPECT_EQ(read, same_kind);
    }
  }
}

TEST(LineLayout, RefusesTextOfAnotherLength) {
  std::array<double, 2> reals{};
  EXPECT_TRUE(read_reals_at_fixed_places<two_reals>(" 1.2500e+002 -3.0000e-001", reals));
  EXPECT_EQ(reals, (std::array<double, 2>{125, -0.3}));
  EXPECT_FALSE(read_reals_at_fixed_places<two_reals>(" 1.2500e+002 -3.0000e-001 ", reals));
  EXPECT_FALSE(read_reals_at_fixed_places<two_reals>(" 1.2500e+002 -3.0000e-01", reals));
  EXPECT_FALSE(read_reals_at_fixed_places<two_reals>(" 1.2500e+002  -3.000e-001", reals));
}

}  // namespace
}  // namespace quorlan
