// The two rows of a force section: the line of an element's end A, which
// starts with the element id, and the line of its end B, which does not.
// The census and the force pass read them with the same fields.
#pragma once

#include <cstdint>
#include <tuple>

#include "results/element_files.h"
#include "text/scan.h"

namespace quorlan {

// A force_line is one row of a force table: the element id and the seven
// reals after it. A field that a row lacks keeps the value of the row read
// before.
struct force_line {
  std::int32_t element_id = 0;
  double lead = 0;  // read, never used
  double bm1 = 0;
  double bm2 = 0;
  double shear1 = 0;
  double shear2 = 0;
  double value5 = 0;
  double value6 = 0;
};

// The fields of a whole row of that end.
constexpr int row_fields(element_end end) { return end == element_end::a ? 8 : 7; }

// "%ld %lf %lf %lf %lf %lf %lf %lf" for end A, "%lf %lf %lf %lf %lf %lf
// %lf" for end B, each followed by a space when `trailing` says so, into
// the id, the real before the forces and the six forces, fields of any
// kind scan_fields reads: the fields assigned, or end_of_input.
template <class Source, class Real, class Forces>
int read_row(Source& in, element_end end, trailing_space trailing, std::int32_t& id, Real& lead,
             Forces& forces) {
  auto& [bm1, bm2, shear1, shear2, value5, value6] = forces;
  if (end == element_end::a) {
    return scan_fields(in, trailing, id, lead, bm1, bm2, shear1, shear2, value5, value6);
  }
  return scan_fields(in, trailing, lead, bm1, bm2, shear1, shear2, value5, value6);
}

// The same into a force_line.
template <class Source>
int read_row(Source& in, element_end end, trailing_space trailing, force_line& f) {
  auto forces = std::tie(f.bm1, f.bm2, f.shear1, f.shear2, f.value5, f.value6);
  return read_row(in, end, trailing, f.element_id, f.lead, forces);
}

}  // namespace quorlan
