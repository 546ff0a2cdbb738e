#include "forces/envelope_report.h"

#include "run_state.h"
#include "text/format.h"

namespace quorlan {

void envelope_report(run_state& state) {
  out_file& out = state.files.output(output_slot::absolute_values);
  for (const grid_row& row : state.node.rows()) {
    print(out.text(), " %ld \t %12.5e \t %12.5e \t %12.5e \n",
          {row.id, row.x, row.envelope_bm1, row.envelope_shear1});
    out.written();
  }
}

void closing_listing(run_state& state) {
  std::string& text = state.console.text();
  text += "\n";
  for (std::string_view name : output_names) print(text, " %s \n", {name});
}

}  // namespace quorlan
