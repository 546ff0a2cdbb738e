#include "text/scan.h"

#include <string>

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
    // Beyond 19 digits the integer would overflow; the value is then not exact anyway.
    if (++run.significant <= 19) run.value = run.value * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  run.count += p - first;
  return p;
}

// The value of the digits times 10^exponent, when one correctly rounded
// operation gives it: below 10^15 < 2^53 the digits are an exact double.
bool exact_value(const digit_run& digits, long long exponent, double& value) {
  if (digits.value == 0) {
    value = 0;
    return true;
  }
  if (digits.significant > 15) return false;
  return scale_by_power_of_ten(static_cast<double>(digits.value), exponent, value);
}

}  // namespace

bool take_plain_real(line_cursor& in, double* value) {
  std::string_view rest = in.rest();
  const char* p = rest.data();
  const char* end = p + rest.size();
  while (p < end && is_scan_space(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  digit_run digits;
  p = read_digits(p, end, digits);
  if (digits.count == 0) return false;
  long long whole_digits = digits.count;
  if (p < end && *p == '.') p = read_digits(p + 1, end, digits);
  long long fraction_digits = digits.count - whole_digits;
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
  if (value != nullptr) {
    double magnitude = 0;
    if (exact_value(digits, exponent - fraction_digits, magnitude)) {
      *value = negative ? -magnitude : magnitude;
    } else {
      detail::convert_real(std::string_view(start, static_cast<std::size_t>(p - start)), *value);
    }
  }
  in.take_token(start, p);
  return true;
}

}  // namespace quorlan
