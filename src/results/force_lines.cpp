#include "results/force_lines.h"

#include <algorithm>
#include <cstring>

#include "text/digit_words.h"
#include "text/format.h"

namespace quorlan {

namespace {

template <const auto& Layout>
void append_line(std::string& out, const std::array<std::int32_t, Layout.ids>& ids,
                 const std::array<const field*, Layout.reals>& reals) {
  // Written in place: a line put together on the stack from pieces of many
  // sizes and then copied would be read back before its stores are done,
  // which stalls the processor on every line.
  const std::size_t begin = out.size();
  out.resize(begin + Layout.longest_line());
  char* end = put_line<Layout>(out.data() + begin, ids, [&](char* at, std::size_t i) {
    std::memcpy(at, reals[i]->data(), reals[i]->size());
    return at + reals[i]->size();
  });
  out.resize(static_cast<std::size_t>(end - out.data()));
}

constexpr std::size_t summary_reals = summary_end_a_layout.reals;

// The separator behind z tells the two forms apart, its last blank aside.
constexpr std::size_t z_separator = summary_end_a_layout.ids + 3;
// 5 - 2 = 3: x, y and z stand before that separator, and with the six forces they make up the nine
// reals.
constexpr std::size_t coordinates = z_separator - summary_end_a_layout.ids;
static_assert(coordinates + force_value_count == summary_reals);
// " \t " gives " \t" and "\t " gives "\t"; the two differ in their first character, so a line
// matches at most one.
constexpr std::string_view form_mark(std::string_view separator) {
  return separator.substr(0, separator.size() - 1);
}
// The tabs of an end-A line up to the one behind z.
constexpr std::size_t tabs_through_z = [] {
  // Separators 0 to 5 hold 0 + 1 + 1 + 1 + 1 + 1 = 5 tabs.
  std::size_t tabs = 0;
  for (std::size_t i = 0; i <= z_separator; ++i) {
    tabs += static_cast<std::size_t>(std::ranges::count(summary_end_a_layout.before[i], '\t'));
  }
  return tabs;
}();

// The rest of a line, after its ids, read field by field.
bool read_summary_by_field(field_reader& fields, summary_line& line,
                           std::array<double, summary_reals>& reals) {
  for (std::size_t i = 0; i < coordinates; ++i) {
    if (!fields.real(reals[i])) return false;
  }
  if (fields.followed_by(form_mark(summary_end_a_layout.before[z_separator]))) {
    line.end = element_end::a;
  } else if (fields.followed_by(form_mark(summary_end_b_layout.before[z_separator]))) {
    line.end = element_end::b;
  } else {
    return false;
  }
  for (std::size_t i = coordinates; i < reals.size(); ++i) {
    if (!fields.real(reals[i])) return false;
  }
  return fields.at_end();
}

// The ids as quorlan writes them for elements and grids of fewer than eight
// digits, not negative, at the start of `text`: "<element> \t <grid>",
// read with one look at each; `after` becomes where they end. False for
// anything else, which the reading field by field then decides.
bool read_short_ids(std::string_view text, std::int32_t& element, std::int32_t& grid,
                    std::size_t& after) {
  using namespace digit_words;
  constexpr std::string_view between = summary_end_a_layout.before[1];
  static_assert(summary_end_a_layout.before[0].empty() &&
                summary_end_b_layout.before[1] == between);
  constexpr std::size_t word = 8;
  if (text.size() < 2 * word + between.size()) return false;
  const std::uint64_t first = load_eight(text.data());
  const int element_digits = leading_digits(first);
  if (element_digits == 0 || element_digits == word ||
      text.substr(static_cast<std::size_t>(element_digits), between.size()) != between) {
    return false;
  }
  const std::size_t grid_at = static_cast<std::size_t>(element_digits) + between.size();
  const std::uint64_t second = load_eight(text.data() + grid_at);
  const int grid_digits = leading_digits(second);
  if (grid_digits == 0 || grid_digits == word) return false;
  element = static_cast<std::int32_t>(digits_value(first, element_digits));
  grid = static_cast<std::int32_t>(digits_value(second, grid_digits));
  after = grid_at + static_cast<std::size_t>(grid_digits);
  return true;
}

// Whether a line of Layout, its line feed included, would end where the
// text after its ids has its line feed.
template <const auto& Layout>
bool feed_after(std::string_view rest) {
  return rest.size() > Layout.length_after_ids() && rest[Layout.length_after_ids()] == '\n';
}

// The reals of a whole line of Layout, straight into `line`: copied there
// from an array, they would be read back before their stores are done.
template <const auto& Layout>
bool read_whole_line_at(std::string_view rest, summary_line& line) {
  return feed_after<Layout>(rest) &&
         put_reals_at_fixed_places<Layout>(rest.substr(0, Layout.length_after_ids()),
                                           [&](auto real, double value) {
                                             if constexpr (real < coordinates) {
                                               line.position[real] = value;
                                             } else {
                                               line.forces[real - coordinates] = value;
                                             }
                                           });
}

// The first line of `lines` with its line feed, found by a search.
std::size_t searched_length(std::string_view lines) {
  std::size_t feed = lines.find('\n');
  return feed == std::string_view::npos ? lines.size() : feed + 1;
}

std::string_view without_feed(std::string_view lines, std::size_t length) {
  std::string_view text = lines.substr(0, length);
  if (text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

}  // namespace

// 1.5 becomes "  1.5000e+00", ten characters behind two blanks. The text is built in a larger
// buffer because write_exponential may use more room than the 12 characters kept.
field exponential_field(double value) {
  char text[max_conversion_chars];
  write_exponential(text, value, force_real_width, force_real_precision);
  field number;
  std::memcpy(number.data(), text, number.size());
  return number;
}

field exponential_field(const real_field& real) {
  static_assert(force_real_width == 12 && force_real_precision == 4,
                "write_result_exponential writes \"%12.4e\"");
  field number;
  const real_digits& decimal = real.decimal;
  if (decimal.exact &&
      write_result_exponential(number.data(), decimal.negative, decimal.digits, decimal.scale)) {
    return number;
  }
  return exponential_field(real.value);
}

grid_fields coordinate_fields(double x, double y, double z) {
  return {exponential_field(x), exponential_field(y), exponential_field(z)};
}

void append_element_line(std::string& out, const force_fields& forces) {
  append_line<element_line_layout>(
      out, {}, {&forces[0], &forces[1], &forces[2], &forces[3], &forces[4], &forces[5]});
}

void append_summary_line(std::string& out, element_end end, std::int32_t element_id,
                         std::int32_t grid_id, const grid_fields& grid,
                         const force_fields& forces) {
  const std::array<const field*, summary_reals> reals = {&grid.x,    &grid.y,    &grid.z,
                                                         &forces[0], &forces[1], &forces[2],
                                                         &forces[3], &forces[4], &forces[5]};
  if (end == element_end::a) {
    append_line<summary_end_a_layout>(out, {element_id, grid_id}, reals);
  } else {
    append_line<summary_end_b_layout>(out, {element_id, grid_id}, reals);
  }
}

void append_curve_line(std::string& out, const field& x, const field& force) {
  append_line<curve_layout>(out, {}, {&x, &force});
}

// On false, `line` may already hold new ids or a new end; position and forces change only on
// success.
bool read_summary_line(std::string_view text, summary_line& line) {
  std::array<double, summary_reals> reals;
  field_reader fields(text);
  if (!fields.integer(line.element) || !fields.integer(line.grid)) return false;
  if (read_reals_at_fixed_places<summary_end_a_layout>(fields.rest(), reals)) {
    line.end = element_end::a;
  } else if (read_reals_at_fixed_places<summary_end_b_layout>(fields.rest(), reals)) {
    line.end = element_end::b;
  } else if (!read_summary_by_field(fields, line, reals)) {
    return false;
  }
  std::copy_n(reals.begin(), coordinates, line.position.begin());
  std::copy_n(reals.begin() + coordinates, line.forces.size(), line.forces.begin());
  return true;
}

bool read_summary_line_at(std::string_view lines, std::size_t& length, summary_line& line) {
  std::size_t after = 0;
  if (read_short_ids(lines, line.element, line.grid, after)) {
    const std::string_view rest = lines.substr(after);
    if (read_whole_line_at<summary_end_a_layout>(rest, line)) {
      line.end = element_end::a;
      length = after + summary_end_a_layout.length_after_ids() + 1;
      return true;
    }
    if (read_whole_line_at<summary_end_b_layout>(rest, line)) {
      line.end = element_end::b;
      length = after + summary_end_b_layout.length_after_ids() + 1;
      return true;
    }
  }
  length = searched_length(lines);
  return read_summary_line(without_feed(lines, length), line);
}

bool end_a_element(std::string_view text, std::int32_t& element) {
  // The end-A form has a blank before the tab behind z.
  std::size_t tab = std::string_view::npos;
  for (std::size_t i = 0; i < tabs_through_z; ++i) {
    // The first search starts at 0, as npos + 1 wraps around.
    tab = text.find('\t', tab + 1);
    if (tab == std::string_view::npos) return false;
  }
  if (tab == 0 || text[tab - 1] != ' ') return false;
  line_cursor in(text);
  return scan_integer(in, element) == scan_result::assigned;
}

bool end_a_element_at(std::string_view lines, std::size_t& length, std::int32_t& element) {
  std::size_t after = 0;
  std::int32_t grid = 0;
  if (read_short_ids(lines, element, grid, after)) {
    const std::string_view rest = lines.substr(after);
    if (feed_after<summary_end_b_layout>(rest)) {
      length = after + summary_end_b_layout.length_after_ids() + 1;
      return false;
    }
    if (feed_after<summary_end_a_layout>(rest)) {
      length = after + summary_end_a_layout.length_after_ids() + 1;
      return true;
    }
  }
  length = searched_length(lines);
  return end_a_element(without_feed(lines, length), element);
}

}  // namespace quorlan
