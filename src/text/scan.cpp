#include "text/scan.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "text/digit_words.h"
#include "text/exact_scaling.h"

namespace quorlan::detail {

namespace {

// Plain decimal text, on which from_chars and strtod are both correctly
// rounded; anything else (hex, inf, nan) goes to strtod.
bool is_plain_decimal(std::string_view token) {
  for (char c : token) {
    if (!is_digit(c) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') return false;
  }
  return true;
}

bool convert_with_strtod(std::string_view token, double& value) {
  std::string text(token);
  char* end = nullptr;
  double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  value = parsed;
  return true;
}

}  // namespace

bool convert_real(std::string_view token, double& value) {
  if (is_plain_decimal(token)) {
    // from_chars takes no leading '+'; a second sign cannot follow one here.
    std::string_view digits = (!token.empty() && token[0] == '+') ? token.substr(1) : token;
    double parsed = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error == std::errc() && end != digits.data()) {
      value = parsed;
      return true;
    }
    // Overflow, underflow and texts without a digit: strtod decides.
  }
  return convert_with_strtod(token, value);
}

bool would_convert(std::string_view token) {
  // The collected text of a plain decimal has a digit exactly when strtod
  // takes a number from it: an exponent needs a digit before it.
  bool digit = false;
  for (char c : token) {
    if (is_digit(c)) {
      digit = true;
    } else if (c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') {
      double ignored;
      return convert_with_strtod(token, ignored);
    }
  }
  return digit;
}

}  // namespace quorlan::detail

namespace quorlan {

namespace {

const char* skip_digits(const char* p, const char* end) {
  while (p < end && is_digit(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Beyond this many digits an integer would overflow; the value is then not exact anyway.
constexpr int most_kept_digits = 19;

// Digits read into an integer, as far as it holds them exactly.
struct digit_run {
  std::uint64_t value = 0;
  int significant = 0;  // digits after the leading zeros
  long long count = 0;  // all digits
};

// Reads the digits at p on into `run`; returns where they end.
const char* read_digits(const char* p, const char* end, digit_run& run) {
  const char* first = p;
  for (; p < end && is_digit(static_cast<unsigned char>(*p)); ++p) {
    if (run.value == 0 && *p == '0') continue;
    if (++run.significant <= most_kept_digits)
      run.value = run.value * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  run.count += p - first;
  return p;
}

// A number of the plain shape: its digits, the power of ten they are
// scaled by, and where its text ends.
struct plain_number {
  digit_run digits;
  long long scale = 0;
  const char* end = nullptr;
};

// The digits, point and exponent at p, when white space or the line's end
// follows them.
bool read_plain(const char* p, const char* end, plain_number& number) {
  digit_run& digits = number.digits;
  p = read_digits(p, end, digits);
  if (digits.count == 0) return false;
  long long whole_digits = digits.count;
  if (p < end && *p == '.') p = read_digits(p + 1, end, digits);
  long long exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negative_exponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* exponent_digits = p;
    p = skip_digits(p, end);
    if (p == exponent_digits || p - exponent_digits > 4) return false;
    for (const char* d = exponent_digits; d < p; ++d) exponent = exponent * 10 + (*d - '0');
    if (negative_exponent) exponent = -exponent;
  }
  if (p < end && !is_scan_space(static_cast<unsigned char>(*p))) return false;
  number.scale = exponent - (digits.count - whole_digits);
  number.end = p;
  return true;
}

using digit_words::digits_value;
using digit_words::every_byte;
using digit_words::leading_digits;
using digit_words::load_eight;
using digit_words::not_digits;

// -magnitude when `negative`, by arithmetic: the signs in a listing follow
// no pattern a branch could learn.
long long with_sign(long long magnitude, bool negative) {
  const long long mask = -static_cast<long long>(negative);
  return (magnitude ^ mask) - mask;
}

double with_sign(double magnitude, bool negative) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                               static_cast<std::uint64_t>(negative) << 63);
}

// 1 for '+' or '-', else 0, in arithmetic the compiler keeps free of branches.
std::size_t sign_length(char c) {
  // '+' and '-' are 0 and 2 past '+': with bit 1 cleared, only they give 0.
  const std::uint32_t past_plus = static_cast<std::uint8_t>(c - '+') & 0xfdu;
  return (past_plus - 1) >> 31;
}

// The rest of the listing's shape after `fraction_digits` digits: "E+dd",
// "E-ddd" or nothing, then white space or the line's end.
[[gnu::always_inline]] inline bool read_listing_tail(const char* p, const char* end,
                                                     std::uint64_t value, int fraction_digits,
                                                     plain_number& number) {
  long long exponent = 0;
  if (*p == 'E' || *p == 'e') {
    if (end - p < 4 || (p[1] != '+' && p[1] != '-') ||
        !is_digit(static_cast<unsigned char>(p[2])) ||
        !is_digit(static_cast<unsigned char>(p[3]))) {
      return false;
    }
    exponent = (p[2] - '0') * 10 + (p[3] - '0');
    const bool negative_exponent = p[1] == '-';
    p += 4;
    if (p < end && is_digit(static_cast<unsigned char>(*p)))
      exponent = exponent * 10 + (*p++ - '0');
    exponent = with_sign(exponent, negative_exponent);
  }
  if (p < end && !is_scan_space(static_cast<unsigned char>(*p))) return false;
  number.digits.value = value;
  number.digits.significant = 1 + fraction_digits;  // at most 8: an exact double either way
  number.scale = exponent - fraction_digits;
  number.end = p;
  return true;
}

// The listing's own shape, one digit, the point, one to seven digits and
// optionally an exponent, read with one look at the digits. False for
// anything else, which read_plain then decides.
bool read_listing_shape(const char* p, const char* end, plain_number& number) {
  if (end - p < 10 || !is_digit(static_cast<unsigned char>(p[0])) || p[1] != '.') return false;
  const std::uint64_t fraction = load_eight(p + 2);
  const int fraction_digits = leading_digits(fraction);
  if (fraction_digits == 0 || fraction_digits == 8) return false;
  static constexpr std::uint32_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const std::uint64_t value = static_cast<std::uint64_t>(p[0] - '0') * powers[fraction_digits] +
                              digits_value(fraction, fraction_digits);
  // Listings print six digits after the point. Taking that case apart lets
  // the processor find the next number without waiting for this count.
  constexpr int usual_digits = 6;
  if (fraction_digits == usual_digits) {
    return read_listing_tail(p + 2 + usual_digits, end, value, usual_digits, number);
  }
  return read_listing_tail(p + 2 + fraction_digits, end, value, fraction_digits, number);
}

// Where the listing's usual real at p, "d.ddddddE+dd" (or "e", "-", a
// third exponent digit), ends when white space or the line's end follows
// it, checked a word at a time; null for anything else, which
// read_listing_shape then decides.
const char* usual_listing_real(const char* p, const char* end) {
  constexpr std::ptrdiff_t length = 12;
  if (end - p < length) return nullptr;
  // Bytes 0 and 2 to 7, then bytes 10 and 11 (6 and 7 of the second word).
  constexpr std::uint64_t first_digits = 0x8080808080800080ull;
  constexpr std::uint64_t second_digits = 0x8080000000000000ull;
  if ((not_digits(load_eight(p)) & first_digits) != 0 ||
      (not_digits(load_eight(p + 4)) & second_digits) != 0 || p[1] != '.' || (p[8] | 0x20) != 'e' ||
      sign_length(p[9]) == 0) {
    return nullptr;
  }
  const char* after = p + length;
  if (after < end && is_digit(static_cast<unsigned char>(*after))) ++after;
  if (after < end && !is_scan_space(static_cast<unsigned char>(*after))) return nullptr;
  return after;
}

// White space from p on, eight spaces at a time where it can.
const char* skip_line_space(const char* p, const char* end) {
  for (; end - p >= 8; p += 8) {
    std::uint64_t other = load_eight(p) ^ every_byte(' ');
    // The top bit of each byte that was not a space.
    other = (other | ((other & every_byte(0x7f)) + every_byte(0x7f))) & every_byte(0x80);
    if (other != 0) {
      p += std::countr_zero(other) / 8;
      break;
    }
  }
  while (p < end && is_scan_space(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// The value of the digits times 10^scale, when one correctly rounded
// operation gives it: below 10^15 < 2^53 the digits are an exact double.
bool exact_value(const plain_number& number, double& value) {
  // Signed, the conversion needs no test of the top bit: 15 digits fit.
  if (number.digits.significant <= 15 &&
      scale_by_power_of_ten(static_cast<double>(static_cast<std::int64_t>(number.digits.value)),
                            number.scale, value)) {
    return true;
  }
  // Zero is zero at any scale; tested last, as the common case scales it above.
  if (number.digits.value != 0) return false;
  value = 0;
  return true;
}

}  // namespace

bool skip_usual_real(line_cursor& in) {
  std::string_view rest = in.rest();
  const char* end = rest.data() + rest.size();
  const char* start = skip_line_space(rest.data(), end);
  if (start == end) return false;
  const char* after = usual_listing_real(start + sign_length(*start), end);
  if (after == nullptr) return false;
  in.take_token(start, after);
  return true;
}

bool take_plain_real(line_cursor& in, double* value, real_digits* decimal) {
  std::string_view rest = in.rest();
  const char* end = rest.data() + rest.size();
  const char* start = skip_line_space(rest.data(), end);
  const char* p = start;
  const char sign = p < end ? *p : '\0';
  const bool negative = sign == '-';
  // An added length, not a branch, steps over the sign: the signs in a
  // listing follow no pattern a branch could learn.
  p += sign_length(sign);
  plain_number number;
  if (!read_listing_shape(p, end, number) && !read_plain(p, end, number)) return false;
  if (value != nullptr) {
    double magnitude = 0;
    if (exact_value(number, magnitude)) {
      *value = with_sign(magnitude, negative);
    } else {
      detail::convert_real(std::string_view(start, static_cast<std::size_t>(number.end - start)),
                           *value);
    }
  }
  if (decimal != nullptr) {
    *decimal = {number.digits.value, number.scale, negative,
                number.digits.significant <= most_kept_digits};
  }
  in.take_token(start, number.end);
  return true;
}

}  // namespace quorlan
