// The lines a force row writes: its beam_summary.out line, its line in each
// curve file and its line in the element's own file, and the reading of a
// beam_summary.out line again. Each force value appears in three files and
// each grid's coordinates in every row that ends there, so a number is
// formatted once and its text copied into every line that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "results/element_end.h"
#include "results/line_layout.h"
#include "text/scan.h"

namespace quorlan {

// Every real of these lines is "%12.4e".
inline constexpr int force_real_width = 12;
inline constexpr int force_real_precision = 4;
inline constexpr std::string_view field_separator = " \t ";

// beam_summary.out: element, end grid, the grid's x y z, then the six force
// values. The end-B line has no space before the tab after z and no two
// spaces at its end; the tools that read the summary expect both forms.
inline constexpr line_layout<2, 9> summary_end_a_layout = {
    {"", field_separator, field_separator, field_separator, field_separator, field_separator,
     field_separator, field_separator, field_separator, field_separator, field_separator},
    "  ",
    force_real_width,
    force_real_precision};
inline constexpr line_layout<2, 9> summary_end_b_layout = {
    {"", field_separator, field_separator, field_separator, field_separator, "\t ", field_separator,
     field_separator, field_separator, field_separator, field_separator},
    "",
    force_real_width,
    force_real_precision};
// A curve file: the end grid's x and one force value.
inline constexpr line_layout<0, 2> curve_layout = {
    {"", field_separator}, " ", force_real_width, force_real_precision};
// "<id>.bfa" or "<id>.bfb": the six force values.
inline constexpr line_layout<0, 6> element_line_layout = {
    {" ", " ", " ", " ", " ", " "}, "", force_real_width, force_real_precision};

// "%12.4e" of a double: always exactly the width, since the longest text,
// "-1.2345e-308", fills it and shorter ones ("inf", "nan") are padded.
using field = std::array<char, force_real_width>;
static_assert(summary_end_a_layout.reals_at_fixed_places());
field exponential_field(double value);
// The same for a real read from the listing, from its digits where they tell it.
field exponential_field(const real_field& real);

struct grid_fields {
  field x, y, z;
};
grid_fields coordinate_fields(double x, double y, double z);

// The force values of a row, in file order.
enum force_value { bm1, bm2, shear1, shear2, value5, value6, force_value_count };
using force_fields = std::array<field, force_value_count>;

void append_element_line(std::string& out, const force_fields& forces);
void append_summary_line(std::string& out, element_end end, std::int32_t element_id,
                         std::int32_t grid_id, const grid_fields& grid, const force_fields& forces);
void append_curve_line(std::string& out, const field& x, const field& force);

struct summary_line {
  std::int32_t element = 0;
  std::int32_t grid = 0;
  element_end end = element_end::a;
  std::array<double, 3> position{};  // x, y, z of the end grid
  std::array<double, force_value_count> forces{};
};

// Reads one line (without its line feed) of beam_summary.out; false when it
// is not one. A line laid out as quorlan writes it is read at fixed places.
bool read_summary_line(std::string_view text, summary_line& line);

// The element of a line of the end-A form, told from its separators and its
// first field without reading its reals; false for any other line.
bool end_a_element(std::string_view text, std::int32_t& element);

// The first line of `lines`, whole lines each ending with a line feed but
// perhaps the last, read as read_summary_line reads it; `length` becomes
// its length with its line feed. A line laid out as quorlan writes it is
// found without a search for its end.
bool read_summary_line_at(std::string_view lines, std::size_t& length, summary_line& line);

// end_a_element of the first line of `lines`, which is told from where its
// line feed stands for a line laid out as quorlan writes it: a guess for
// other lines, for the count that the reading then checks.
bool end_a_element_at(std::string_view lines, std::size_t& length, std::int32_t& element);

}  // namespace quorlan
