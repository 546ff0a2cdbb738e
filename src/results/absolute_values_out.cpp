/*
 * Turns one grid's envelope values into a line of text and back, with envelope_layout driving both
 * directions, so the order x, bm1, shear1 has to agree in the two functions.
 */
#include "results/absolute_values_out.h"

#include <array>

#include "text/format.h"

namespace quorlan {

void append_envelope_line(std::string& out, std::int32_t grid_id, double x, double bm1_envelope,
                          double shear1_envelope) {
  const std::array<double, envelope_layout.reals> reals = {x, bm1_envelope, shear1_envelope};
  // write_exponential may use the room of a whole conversion.
  char line[envelope_layout.longest_line() + max_conversion_chars];
  char* end = put_line<envelope_layout>(line, {grid_id}, [&](char* at, std::size_t i) {
    return write_exponential(at, reals[i], envelope_layout.real_width,
                             envelope_layout.real_precision);
  });
  out.append(line, static_cast<std::size_t>(end - line));
}

// The values are read into local arrays first, so `line` keeps its old contents when the text is
// rejected.
bool read_envelope_line(std::string_view text, envelope_line& line) {
  std::array<std::int32_t, envelope_layout.ids> ids;
  std::array<double, envelope_layout.reals> reals;
  if (!read_line_by_field<envelope_layout>(text, ids, reals)) return false;
  line = {ids[0], reals[0], reals[1], reals[2]};
  return true;
}

}  // namespace quorlan
