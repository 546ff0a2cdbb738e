// The two rows of a force section: the line of an element's end A, which
// starts with the element id, and the line of its end B, which does not.
// The census and the force pass read them with the same fields.
#pragma once

#include <cstdint>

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
// %lf" for end B, each followed by a space when `trailing` says so: the
// fields assigned, or end_of_input.
template <class Source>
int read_row(Source& in, element_end end, trailing_space trailing, force_line& f) {
  if (end == element_end::a) {
    return scan_fields(in, trailing, f.element_id, f.lead, f.bm1, f.bm2, f.shear1, f.shear2,
                       f.value5, f.value6);
  }
  return scan_fields(in, trailing, f.lead, f.bm1, f.bm2, f.shear1, f.shear2, f.value5, f.value6);
}

}  // namespace quorlan
