#include "text/scan.h"

#include <string>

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
