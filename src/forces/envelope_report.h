// The envelope report: what the force pass gathered at every grid.
#pragma once

#include "listing/grid_table.h"
#include "text/out_file.h"

namespace quorlan {

// Writes each grid's x and its |BM1| and |shear1| envelopes to
// `absolute_values`, in the order the grids were read.
void envelope_report(const grid_table& node, out_file& absolute_values);

}  // namespace quorlan
