#include "results/absolute_values_out.h"

#include "text/format.h"

namespace quorlan {

void append_envelope_line(std::string& out, std::int32_t grid_id, double x, double bm1_envelope,
                          double shear1_envelope) {
  print(out, " %ld \t %12.5e \t %12.5e \t %12.5e \n", {grid_id, x, bm1_envelope, shear1_envelope});
}

}  // namespace quorlan
