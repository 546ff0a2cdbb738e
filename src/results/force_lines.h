// The lines a force row writes: its beam_summary.out line, its line in each
// curve file and its line in the element's own file. Each force value
// appears in three files and each grid's coordinates in every row that ends
// there, so a number is formatted once and its text copied into every line
// that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "results/element_files.h"

namespace quorlan {

// "%12.4e" of a double: always exactly the width, since the longest text,
// "-1.2345e-308", fills it and shorter ones ("inf", "nan") are padded.
using field = std::array<char, 12>;
field exponential_field(double value);

struct grid_fields {
  field x, y, z;
};
grid_fields coordinate_fields(double x, double y, double z);

// BM1, BM2, shear1, shear2, value5, value6.
using force_fields = std::array<field, 6>;

// " %12.4e" for each force, then "\n": a line of "<id>.bfa" or "<id>.bfb".
void append_element_line(std::string& out, const force_fields& forces);
// The beam_summary.out line of an end-A or end-B row.
void append_summary_line(std::string& out, element_end end, std::int32_t element_id,
                         std::int32_t grid_id, const grid_fields& grid, const force_fields& forces);
// "%12.4e \t %12.4e \n" of the grid's x and one force: a curve file's line.
void append_curve_line(std::string& out, const field& x, const field& force);

}  // namespace quorlan
