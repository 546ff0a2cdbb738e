#include "results/line_layout.h"

#include <charconv>
#include <limits>

namespace quorlan {

namespace {

// quorlan writes its reals as "%.4e" or "%.5e" with three exponent digits
// ("-6.2198e+001", "1.25000e+002"): read with one exact scaling of their
// digits, which rounds as strtod does. False, with nothing read, for any
// other text and for exponents whose power of ten is not an exact double.
bool take_result_real(line_cursor& in, double& value) {
  std::string_view rest = in.rest();
  std::size_t at = 0;
  while (at < rest.size() && is_scan_space(rest[at])) ++at;
  const char* begin = rest.data() + at;
  bool negative = at < rest.size() && rest[at] == '-';
  if (negative) ++at;
  if (at + 2 > rest.size() || !is_digit(rest[at]) || rest[at + 1] != '.') return false;
  std::int64_t mantissa = rest[at] - '0';
  std::size_t first_fraction = at += 2;
  // Fifteen digits at most, so that the mantissa is an exact double.
  for (; at < rest.size() && is_digit(rest[at]) && at - first_fraction < 14; ++at) {
    mantissa = mantissa * 10 + (rest[at] - '0');
  }
  int fraction_digits = static_cast<int>(at - first_fraction);
  if (fraction_digits == 0 || at + 5 > rest.size() || rest[at] != 'e' ||
      (rest[at + 1] != '+' && rest[at + 1] != '-') || !is_digit(rest[at + 2]) ||
      !is_digit(rest[at + 3]) || !is_digit(rest[at + 4]) ||
      (at + 5 < rest.size() && !is_scan_space(rest[at + 5]))) {
    return false;
  }
  int exponent = (rest[at + 2] - '0') * 100 + (rest[at + 3] - '0') * 10 + (rest[at + 4] - '0');
  if (rest[at + 1] == '-') exponent = -exponent;
  double magnitude = 0;
  if (!scale_by_power_of_ten(static_cast<double>(mantissa), exponent - fraction_digits,
                             magnitude)) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  in.take_token(begin, rest.data() + at + 5);
  return true;
}

// Whether the integer `text`, its leading blanks and sign included, lies
// within 32 bits.
bool within_32_bits(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_scan_space(text[at])) ++at;
  if (at < text.size() && text[at] == '+') ++at;
  std::int32_t value = 0;
  return std::from_chars(text.data() + at, text.data() + text.size(), value).ec == std::errc{};
}

}  // namespace

bool field_reader::integer(std::int32_t& value) {
  std::string_view before = in_.rest();
  if (scan_integer(in_, value) != scan_result::assigned || !separated()) return false;
  // Only the largest and smallest may have been saturated.
  if (value != std::numeric_limits<std::int32_t>::max() &&
      value != std::numeric_limits<std::int32_t>::min()) {
    return true;
  }
  return within_32_bits(before.substr(0, before.size() - in_.rest().size()));
}

bool field_reader::real(double& value) {
  if (take_result_real(in_, value)) return true;
  return scan_real(in_, value) == scan_result::assigned && separated();
}

bool field_reader::at_end() {
  skip_space(in_);
  return in_.peek() == end_of_input;
}

}  // namespace quorlan
