#include "diagrams/result_lines.h"

#include "text/exact_scaling.h"
#include "text/scan.h"

namespace quorlan {

namespace {

constexpr bool digit_at(std::string_view text, std::size_t at) { return is_digit(text[at]); }

// quorlan writes its reals as "%.4e" with three exponent digits
// ("-6.2198e+001", "1.2500e+002"): read with one exact scaling of the five
// digits, which rounds as strtod does. False, with nothing read, for any
// other text and for exponents whose power of ten is not an exact double.
bool take_result_real(line_cursor& in, double& value) {
  std::string_view rest = in.rest();
  std::size_t start = 0;
  while (start < rest.size() && is_scan_space(rest[start])) ++start;
  std::string_view text = rest.substr(start);
  bool negative = !text.empty() && text[0] == '-';
  text.remove_prefix(negative ? 1 : 0);
  constexpr std::size_t length = 11;  // "6.2198e+001"
  if (text.size() < length || !digit_at(text, 0) || text[1] != '.' || !digit_at(text, 2) ||
      !digit_at(text, 3) || !digit_at(text, 4) || !digit_at(text, 5) || text[6] != 'e' ||
      (text[7] != '+' && text[7] != '-') || !digit_at(text, 8) || !digit_at(text, 9) ||
      !digit_at(text, 10) || (text.size() > length && !is_scan_space(text[length]))) {
    return false;
  }
  auto digit = [&](std::size_t at) { return text[at] - '0'; };
  int mantissa = digit(0) * 10000 + digit(2) * 1000 + digit(3) * 100 + digit(4) * 10 + digit(5);
  int exponent = digit(8) * 100 + digit(9) * 10 + digit(10);
  if (text[7] == '-') exponent = -exponent;
  double magnitude = 0;
  if (!scale_by_power_of_ten(mantissa, exponent - 4, magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  const char* begin = rest.data() + start;
  in.take_token(begin, text.data() + length);
  return true;
}

// The fields of one line, each to be followed by white space or the line's end.
class field_reader {
 public:
  explicit field_reader(std::string_view text) : in_(text) {}

  bool integer(std::int32_t& value) {
    return scan_integer(in_, value) == scan_result::assigned && separated();
  }
  bool real(double& value) {
    if (take_result_real(in_, value)) return true;
    return scan_real(in_, value) == scan_result::assigned && separated();
  }
  // Whether the text after the last field read begins with `text`.
  bool followed_by(std::string_view text) const { return in_.rest().starts_with(text); }
  // Nothing but white space is left.
  bool at_end() {
    skip_space(in_);
    return in_.peek() == end_of_input;
  }

 private:
  bool separated() const { return in_.peek() == end_of_input || is_scan_space(in_.peek()); }

  line_cursor in_;
};

}  // namespace

bool read_summary_line(std::string_view text, summary_line& line) {
  field_reader fields(text);
  if (!fields.integer(line.element) || !fields.integer(line.grid)) return false;
  for (double& coordinate : line.position) {
    if (!fields.real(coordinate)) return false;
  }
  // The two line forms differ right after z.
  if (fields.followed_by(" \t")) {
    line.end = beam_end::a;
  } else if (fields.followed_by("\t")) {
    line.end = beam_end::b;
  } else {
    return false;
  }
  for (double& force : line.forces) {
    if (!fields.real(force)) return false;
  }
  return fields.at_end();
}

bool read_envelope_line(std::string_view text, envelope_line& line) {
  field_reader fields(text);
  return fields.integer(line.grid) && fields.real(line.x) && fields.real(line.bm1) &&
         fields.real(line.shear1) && fields.at_end();
}

}  // namespace quorlan
