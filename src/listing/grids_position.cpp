/*
 * Turns each data line of the grid sections into a table row and an output block, in one pass
 * driven by scan_data_lines.
 */
#include "listing/grids_position.h"

#include "listing/section_scan.h"
#include "results/grids_out.h"
#include "text/format.h"

namespace quorlan {

sections_found grids_position(listing_reader& listing, transcript& console, out_file& grids_file,
                              const std::vector<std::uint64_t>* title_lines, grid_table& node) {
  console.heading(transcript_heading::grids_position);
  // Values a row lacks are those of the row before (0 before the first).
  std::int32_t grid_id = 0;
  // Scanned only to reach the coordinates behind it.
  std::int32_t unused = 0;
  double x = 0, y = 0, z = 0;
  return scan_data_lines(
      listing, grid_points_title, console, title_lines, [&](std::string_view line) {
        line_cursor in(line);
        scan_fields(in, trailing_space::no, grid_id, unused, x, y, z);
        node.add({grid_id, x, y, z});
        // The row is already in the table, so the size is its number counted from 1.
        append_grid_block(grids_file.text(), static_cast<std::int32_t>(node.rows().size()), grid_id,
                          x, y, z);
        grids_file.flush_if_full();
      });
}

}  // namespace quorlan
