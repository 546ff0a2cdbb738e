// Number reading with the semantics of glibc's scanf family.
//
// The listings are read with "%ld" and "%lf" conversions, and users rely on
// the C library's exact behaviour, quirks included. The functions here follow
// glibc's vfscanf character by character: which characters a conversion
// consumes, when it fails, and which characters a failure leaves consumed.
// The collected characters are then converted as glibc does (strtod), with
// std::from_chars as the fast path for plain decimal numbers, on which both
// are correctly rounded and so agree.
//
// A source is anything with peek(), advance(), start_token() and token():
// line_cursor for one line (sscanf) and listing_reader for the stream (fscanf).
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace quorlan {

inline constexpr int end_of_input = -1;

// isspace() of the "C" locale.
constexpr bool is_scan_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int to_lower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// One line as sscanf sees it: the end of the view is the end of input.
class line_cursor {
 public:
  explicit line_cursor(std::string_view text)
      : pos_(text.data()), token_(text.data()), end_(text.data() + text.size()) {}
  int peek() const { return pos_ == end_ ? end_of_input : static_cast<unsigned char>(*pos_); }
  void advance() { ++pos_; }
  void start_token() { token_ = pos_; }
  std::string_view token() const { return {token_, static_cast<std::size_t>(pos_ - token_)}; }
  std::string_view rest() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }
  // Takes [begin, next), which starts at or after the position, as the token just read.
  void take_token(const char* begin, const char* next) {
    token_ = begin;
    pos_ = next;
  }

 private:
  const char* pos_;
  const char* token_;
  const char* end_;
};

enum class scan_result { assigned, mismatch, input_failure };

template <class Source>
void skip_space(Source& in) {
  while (is_scan_space(in.peek())) in.advance();
}

namespace detail {

// Converts the characters a "%lf" conversion collected, as glibc does with
// strtod; false when no prefix of them is a number.
bool convert_real(std::string_view token, double& value);
// Whether convert_real would succeed, without converting plain decimals.
bool would_convert(std::string_view token);

// glibc reads a letter of "nan" or "infinity" and keeps it consumed even when
// it does not match.
template <class Source>
bool take_letter(Source& in, char expected) {
  int c = in.peek();
  if (c == end_of_input) return false;
  in.advance();
  return to_lower(c) == expected;
}

template <class Source>
bool take_letters(Source& in, std::string_view expected) {
  for (char letter : expected) {
    if (!take_letter(in, letter)) return false;
  }
  return true;
}

// After "n" or "i" (already peeked): the rest of "nan", "inf" or "infinity".
template <class Source>
bool collect_special(Source& in, int first) {
  in.advance();
  if (first == 'n') return take_letters(in, "an");
  if (!take_letters(in, "nf")) return false;
  if (to_lower(in.peek()) != 'i') return true;  // "inf" alone; the next character stays
  in.advance();
  return take_letters(in, "nity");
}

// The digits, point and exponent of a number, starting at c (peeked).
template <class Source>
bool collect_digits(Source& in, int c, bool got_sign) {
  std::size_t collected = got_sign ? 1 : 0;
  bool hex = false;
  bool got_digit = false;
  int exp_char = 'e';
  if (c == '0') {
    in.advance();
    ++collected;
    c = in.peek();
    if (to_lower(c) == 'x') {
      in.advance();
      ++collected;
      hex = true;
      exp_char = 'p';
      c = in.peek();
    } else {
      got_digit = true;
    }
  }
  bool got_e = false;
  bool got_dot = false;
  int last = 0;
  for (;; c = in.peek()) {
    if (is_digit(c) || (hex && !got_e && is_hex_digit(c))) {
      got_digit = true;
    } else if (got_e && last == exp_char && (c == '-' || c == '+')) {
      // a sign right after the exponent letter
    } else if (got_digit && !got_e && to_lower(c) == exp_char) {
      got_e = got_dot = true;
      c = exp_char;
    } else if (!got_dot && c == '.') {
      got_dot = true;
    } else {
      break;
    }
    last = c;
    in.advance();
    ++collected;
  }
  // Nothing after the sign, or "0x" with no digit, is a matching failure.
  return collected != (got_sign ? 1u : 0u) && !(hex && collected == (got_sign ? 3u : 2u));
}

}  // namespace detail

// The characters of a "%lf" conversion, white space skipped, collected as
// glibc collects them; in.token() then holds them.
template <class Source>
scan_result collect_real(Source& in) {
  skip_space(in);
  int c = in.peek();
  if (c == end_of_input) return scan_result::input_failure;
  in.start_token();
  bool got_sign = false;
  if (c == '-' || c == '+') {
    in.advance();
    got_sign = true;
    c = in.peek();
    if (c == end_of_input) return scan_result::mismatch;
  }
  int lower = to_lower(c);
  bool collected = (lower == 'n' || lower == 'i') ? detail::collect_special(in, lower)
                                                  : detail::collect_digits(in, c, got_sign);
  return collected ? scan_result::assigned : scan_result::mismatch;
}

// "%lf": skips white space, then reads a real as glibc does.
template <class Source>
scan_result scan_real(Source& in, double& value) {
  scan_result collected = collect_real(in);
  if (collected != scan_result::assigned) return collected;
  return detail::convert_real(in.token(), value) ? scan_result::assigned : scan_result::mismatch;
}

// "%lf" without keeping the value: what scan_real would return and consume.
template <class Source>
scan_result skip_real(Source& in) {
  scan_result collected = collect_real(in);
  if (collected != scan_result::assigned) return collected;
  return detail::would_convert(in.token()) ? scan_result::assigned : scan_result::mismatch;
}

// The decimal a real was read from: its value is the double nearest to
// -digits * 10^scale when `negative`, else +digits * 10^scale. `exact` is
// false when the digits were too many to keep.
struct real_digits {
  std::uint64_t digits = 0;
  long long scale = 0;
  bool negative = false;
  bool exact = false;
};

// Listings write their reals as "-1.234567E+01". On a line, such a number
// (sign, digits, point, digits, exponent) followed by white space or the
// line's end is taken whole by glibc, so it is read here straight from its
// digits, into `value` unless that is null, and into `decimal` unless that
// is null. False, with nothing consumed, for text of any other shape.
bool take_plain_real(line_cursor& in, double* value, real_digits* decimal = nullptr);

inline scan_result scan_real(line_cursor& in, double& value) {
  if (take_plain_real(in, &value)) return scan_result::assigned;
  return scan_real<line_cursor>(in, value);
}

// take_plain_real(in, nullptr) for the listing's usual shape only,
// "-1.234567E+01", told without reading the digits' values.
bool skip_usual_real(line_cursor& in);

inline scan_result skip_real(line_cursor& in) {
  if (skip_usual_real(in) || take_plain_real(in, nullptr)) return scan_result::assigned;
  return skip_real<line_cursor>(in);
}

// "%ld" into a 32-bit integer: the value saturates at the 32-bit range, as a
// long read by glibc saturates at its own.
template <class Source>
scan_result scan_integer(Source& in, std::int32_t& value) {
  skip_space(in);
  int c = in.peek();
  if (c == end_of_input) return scan_result::input_failure;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    in.advance();
    c = in.peek();
  }
  if (!is_digit(c)) return scan_result::mismatch;
  constexpr std::int64_t cap = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; is_digit(c); c = in.peek()) {
    if (magnitude < cap) magnitude = magnitude * 10 + (c - '0');
    in.advance();
  }
  std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > std::numeric_limits<std::int32_t>::max()) {
    signed_value = std::numeric_limits<std::int32_t>::max();
  } else if (signed_value < std::numeric_limits<std::int32_t>::min()) {
    signed_value = std::numeric_limits<std::int32_t>::min();
  }
  value = static_cast<std::int32_t>(signed_value);
  return scan_result::assigned;
}

template <class Source>
scan_result scan_field(Source& in, std::int32_t& field) {
  return scan_integer(in, field);
}

template <class Source>
scan_result scan_field(Source& in, double& field) {
  return scan_real(in, field);
}

// A "%lf" field of a line that keeps the decimal it was read from, when it
// was read straight from its digits.
struct real_field {
  double value = 0;
  real_digits decimal;  // exact only when read from these digits
};

inline scan_result scan_field(line_cursor& in, real_field& field) {
  if (take_plain_real(in, &field.value, &field.decimal)) return scan_result::assigned;
  scan_result read = scan_real<line_cursor>(in, field.value);
  if (read == scan_result::assigned) field.decimal.exact = false;
  return read;
}

enum class trailing_space { no, yes };

// What scanf returns for a format of "%ld" and "%lf" conversions separated by
// spaces, one per field, optionally ending with a space: the number of fields
// assigned, or end_of_input when input ended before the first one. A field
// that is not reached keeps its value.
template <class Source, class... Fields>
int scan_fields(Source& in, trailing_space trailing, Fields&... fields) {
  int assigned = 0;
  scan_result stop = scan_result::assigned;
  auto one = [&](auto& field) {
    if (stop != scan_result::assigned) return;
    stop = scan_field(in, field);
    if (stop == scan_result::assigned) ++assigned;
  };
  (one(fields), ...);
  if (stop == scan_result::assigned && trailing == trailing_space::yes) skip_space(in);
  if (stop == scan_result::input_failure && assigned == 0) return end_of_input;
  return assigned;
}

}  // namespace quorlan
