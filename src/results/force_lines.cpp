#include "results/force_lines.h"

#include <cstring>
#include <string_view>

#include "text/format.h"

namespace quorlan {

namespace {

// Longest line: two 11-character ids and nine fields with their separators.
constexpr std::size_t longest_line = 2 * 11 + 9 * (12 + 3) + 8;

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* put(char* out, const field& number) {
  std::memcpy(out, number.data(), number.size());
  return out + number.size();
}

void append_range(std::string& out, const char* begin, const char* end) {
  out.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

field exponential_field(double value) {
  char text[max_conversion_chars];
  write_exponential(text, value, 12, 4);
  field number;
  std::memcpy(number.data(), text, number.size());
  return number;
}

grid_fields coordinate_fields(double x, double y, double z) {
  return {exponential_field(x), exponential_field(y), exponential_field(z)};
}

void append_element_line(std::string& out, const force_fields& forces) {
  char line[longest_line];
  char* end = line;
  for (const field& force : forces) end = put(put(end, " "), force);
  *end++ = '\n';
  append_range(out, line, end);
}

void append_summary_line(std::string& out, element_end end, std::int32_t element_id,
                         std::int32_t grid_id, const grid_fields& grid,
                         const force_fields& forces) {
  // The end-B line has no space before the tab after z and no two spaces at
  // its end; the tools that read the summary expect both forms.
  const bool end_a = end == element_end::a;
  char line[longest_line];
  char* p = put(write_integer(line, element_id), " \t ");
  p = put(write_integer(p, grid_id), " \t ");
  p = put(put(put(put(p, grid.x), " \t "), grid.y), " \t ");
  p = put(put(p, grid.z), end_a ? " \t " : "\t ");
  for (std::size_t i = 0; i < forces.size(); ++i) p = put(put(p, i == 0 ? "" : " \t "), forces[i]);
  p = put(p, end_a ? "  \n" : "\n");
  append_range(out, line, p);
}

void append_curve_line(std::string& out, const field& x, const field& force) {
  char line[longest_line];
  char* p = put(put(put(put(line, x), " \t "), force), " \n");
  append_range(out, line, p);
}

}  // namespace quorlan
