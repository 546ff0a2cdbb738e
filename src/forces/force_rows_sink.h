// Where the force pass hands each batch of rows once they are added to the
// result files, in listing order: a narrow seam for outputs beside the
// files (the results database), which must not change the files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "results/element_end.h"

namespace quorlan {

// A row as the summary holds it, with the values at the listing's precision.
struct committed_force_row {
  std::int32_t element = 0;
  std::uint32_t definition = 0;  // the element table row of the element
  element_end end = element_end::a;
  std::int32_t grid = 0;
  std::array<double, 6> forces{};  // BM1, BM2, shear1, shear2, value5, value6 as read
  std::uint64_t offset = 0;        // where the row starts in the listing
};

class force_rows_sink {
 public:
  // Called on the thread that adds the batches to the files, one batch at a time.
  virtual void take(std::vector<committed_force_row> rows) = 0;

 protected:
  ~force_rows_sink() = default;
};

}  // namespace quorlan
