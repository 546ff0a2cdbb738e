#include "diagrams/result_lines.h"

#include "text/exact_scaling.h"
#include "text/scan.h"

namespace quorlan {

namespace {

// quorlan writes its reals as "%.4e" (the summary) or "%.5e" (the
// envelopes) with three exponent digits ("-6.2198e+001", "1.25000e+002"):
// read with one exact scaling of their digits, which rounds as strtod does.
// False, with nothing read, for any other text and for exponents whose
// power of ten is not an exact double.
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

// One field of quorlan's "%12.4e" at `field`: " 6.2198e+001" or "-6.2198e+001".
bool fixed_width_real(const char* field, double& value) {
  auto digit = [&](std::size_t at) { return static_cast<unsigned>(field[at] - '0'); };
  if ((field[0] != ' ' && field[0] != '-') || field[2] != '.' || field[7] != 'e' ||
      (field[8] != '+' && field[8] != '-') || digit(1) > 9 || digit(3) > 9 || digit(4) > 9 ||
      digit(5) > 9 || digit(6) > 9 || digit(9) > 9 || digit(10) > 9 || digit(11) > 9) {
    return false;
  }
  unsigned mantissa =
      digit(1) * 10000 + digit(3) * 1000 + digit(4) * 100 + digit(5) * 10 + digit(6);
  int exponent = static_cast<int>(digit(9) * 100 + digit(10) * 10 + digit(11));
  double magnitude = 0;
  if (!scale_by_power_of_ten(mantissa, (field[8] == '-' ? -exponent : exponent) - 4, magnitude)) {
    return false;
  }
  value = field[0] == '-' ? -magnitude : magnitude;
  return true;
}

// The rest of a summary line after its grid, when it is laid out exactly as
// quorlan writes it: every real twelve characters wide behind " \t ", "\t "
// behind z on an end-B line, and two spaces closing an end-A line. Reading
// it at fixed places costs half of reading it field by field; false for
// any other text, which is then read field by field.
bool read_fixed_layout(std::string_view rest, summary_line& line) {
  constexpr std::size_t field = 12;
  constexpr std::size_t b_length = 9 * field + 8 * 3 + 2;  // "\t " behind z
  constexpr std::size_t a_length = b_length + 1 + 2;       // " \t " behind z, "  " at the end
  bool end_a = rest.size() == a_length;
  if (!end_a && rest.size() != b_length) return false;
  const char* at = rest.data();
  auto next_real = [&](double& value, std::string_view separator) {
    if (std::string_view(at, separator.size()) != separator) return false;
    at += separator.size();
    bool read = fixed_width_real(at, value);
    at += field;
    return read;
  };
  for (double& coordinate : line.position) {
    if (!next_real(coordinate, " \t ")) return false;
  }
  if (!next_real(line.forces[0], end_a ? " \t " : "\t ")) return false;
  for (std::size_t i = 1; i < line.forces.size(); ++i) {
    if (!next_real(line.forces[i], " \t ")) return false;
  }
  if (end_a && std::string_view(at, 2) != "  ") return false;
  line.end = end_a ? element_end::a : element_end::b;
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
  std::string_view rest() const { return in_.rest(); }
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
  if (read_fixed_layout(fields.rest(), line)) return true;
  for (double& coordinate : line.position) {
    if (!fields.real(coordinate)) return false;
  }
  // The two line forms differ right after z.
  if (fields.followed_by(" \t")) {
    line.end = element_end::a;
  } else if (fields.followed_by("\t")) {
    line.end = element_end::b;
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
