// The lines of the two result files the diagrams are drawn from, as
// quorlan writes them:
//   beam_summary.out: element, end grid, the grid's x y z and the six force
//     values, separated by " \t "; the end-A line has " \t " after z and ends
//     with two spaces, the end-B line has "\t" after z and ends at its last
//     number;
//   absolute_values.out: grid, x, the largest |BM1| and |shear1| there.
// Numbers are read as the rest of quorlan reads them, so "1.1250e+002",
// "inf" and "-nan" are numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "results/element_end.h"

namespace quorlan {

// The force values of a summary line, in file order.
enum force_value { bm1, bm2, shear1, shear2, value5, value6, force_value_count };

struct summary_line {
  std::int32_t element = 0;
  std::int32_t grid = 0;
  element_end end = element_end::a;
  std::array<double, 3> position{};  // x, y, z of the end grid
  std::array<double, force_value_count> forces{};
};

struct envelope_line {
  std::int32_t grid = 0;
  double x = 0;
  double bm1 = 0;  // the largest |BM1| at the grid
  double shear1 = 0;
};

// Reads one line (without its line feed) of beam_summary.out; false when it
// is not one.
bool read_summary_line(std::string_view text, summary_line& line);

// Reads one line of absolute_values.out; false when it is not one.
bool read_envelope_line(std::string_view text, envelope_line& line);

}  // namespace quorlan
