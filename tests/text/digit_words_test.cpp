/*
 * Checks that leading_digits counts the decimal digits at the front of the eight bytes taken by
 * load_eight, and that digits_value turns that many of them into a number. One test uses chosen
 * texts, the other puts each byte value at each position among random digits.
 */
#include "text/digit_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace quorlan::digit_words {
namespace {

TEST(DigitWords, FindsTheLeadingDigits) {
  struct example {
    std::string text;
    int digits;
  };
  // '/' and ':' are the ASCII neighbours of '0' and '9', and \xb0 is '0' with its high bit set.
  // Those literals are split because a hex escape would swallow the digits after it.
  const example examples[] = {{"12345678", 8},
                              {"1234567 ", 7},
                              {"0 \t 1234", 1},
                              {" 1234567", 0},
                              {"/0123456", 0},
                              {"9:999999", 1},
                              {"99\x80"
                               "99999",
                               2},
                              {"123\xb0"
                               "4567",
                               3},
                              {"00000000", 8}};
  for (const example& each : examples) {
    SCOPED_TRACE(each.text);
    EXPECT_EQ(leading_digits(load_eight(each.text.data())), each.digits);
  }
}

// Every byte beside digits on both sides is told apart from a digit, and
// the digits before it read as strtoul reads them.
TEST(DigitWords, ReadsTheDigitsBeforeAnyOtherByte) {
  std::mt19937 random(9);
  for (int byte = 0; byte < 256; ++byte) {
    for (int at = 0; at < 8; ++at) {
      std::string text(8, '0');
      for (char& c : text) c = static_cast<char>('0' + random() % 10);
      text[static_cast<std::size_t>(at)] = static_cast<char>(byte);
      SCOPED_TRACE(text);
      const bool digit = byte >= '0' && byte <= '9';
      const std::uint64_t word = load_eight(text.data());
      const int want = digit ? 8 : at;
      EXPECT_EQ(leading_digits(word), want);
      // With no leading digits the substring is empty, and std::stoul would throw on it.
      if (want > 0) {
        EXPECT_EQ(digits_value(word, want),
                  std::stoul(text.substr(0, static_cast<std::size_t>(want))));
      }
    }
  }
}

}  // namespace
}  // namespace quorlan::digit_words
