// "absolute_values.out": each grid's x and the largest |BM1| and |shear1|
// met there, written by quorlan and read again by quorlan-diagrams.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "results/line_layout.h"

namespace quorlan {

// " %ld \t %12.5e \t %12.5e \t %12.5e \n". A negative real is a character
// wider than the field, so the reals do not stand at fixed places.
inline constexpr line_layout<1, 3> envelope_layout = {{" ", " \t ", " \t ", " \t "}, " ", 12, 5};

void append_envelope_line(std::string& out, std::int32_t grid_id, double x, double bm1_envelope,
                          double shear1_envelope);

struct envelope_line {
  std::int32_t grid = 0;
  double x = 0;
  double bm1 = 0;  // the largest |BM1| at the grid
  double shear1 = 0;
};

// Reads one line (without its line feed); false when it is not one.
bool read_envelope_line(std::string_view text, envelope_line& line);

}  // namespace quorlan
