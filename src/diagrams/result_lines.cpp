#include "diagrams/result_lines.h"

#include "text/scan.h"

namespace quorlan {

namespace {

// The fields of one line, each to be followed by white space or the line's end.
class field_reader {
 public:
  explicit field_reader(std::string_view text) : in_(text) {}

  bool integer(std::int32_t& value) {
    return scan_integer(in_, value) == scan_result::assigned && separated();
  }
  bool real(double& value) { return scan_real(in_, value) == scan_result::assigned && separated(); }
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
