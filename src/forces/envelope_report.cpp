/*
 * Appends a line per grid row in table order, giving the file a chance to flush after each one.
 */
#include "forces/envelope_report.h"

#include "results/absolute_values_out.h"

namespace quorlan {

void envelope_report(const grid_table& node, out_file& absolute_values) {
  for (const grid_row& row : node.rows()) {
    append_envelope_line(absolute_values.text(), row.id, row.x, row.envelope_bm1,
                         row.envelope_shear1);
    absolute_values.flush_if_full();
  }
}

}  // namespace quorlan
