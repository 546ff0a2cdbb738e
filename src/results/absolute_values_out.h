// "absolute_values.out": each grid's x and the largest |BM1| and |shear1|
// met there.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

void append_envelope_line(std::string& out, std::int32_t grid_id, double x, double bm1_envelope,
                          double shear1_envelope);

}  // namespace quorlan
