#include "listing/grid_table.h"

#include "listing/section_scan.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

void node_table::clear() {
  rows_.clear();
  first_row_.clear();
}

void node_table::add(const grid_row& row) {
  first_row_.emplace(row.id, rows_.size());
  rows_.push_back(row);
}

std::size_t node_table::find(std::int32_t id) const {
  auto found = first_row_.find(id);
  return found == first_row_.end() ? no_row : found->second;
}

void node_table::raise_envelopes(std::size_t index, double bm1_magnitude, double shear1_magnitude) {
  // Only a strictly larger value replaces, so a NaN never does.
  grid_row& row = rows_[index];
  if (bm1_magnitude > row.envelope_bm1) row.envelope_bm1 = bm1_magnitude;
  if (shear1_magnitude > row.envelope_shear1) row.envelope_shear1 = shear1_magnitude;
}

void clear_nodes(run_state& state) { state.node.clear(); }

namespace {

void write_grid(out_file& out, std::int32_t row_number, const grid_row& row) {
  std::string& text = out.text();
  print(text, "\n i=%ld \n", {row_number});
  print(text, "      grid=%ld \n", {row.id});
  print(text, "node[i][0]=%lf \n", {static_cast<double>(row.id)});
  print(text, "node[i][1]=%lf \n", {row.x});
  print(text, "node[i][2]=%lf \n", {row.y});
  print(text, "node[i][3]=%lf \n", {row.z});
  out.written();
}

}  // namespace

void grids_position(run_state& state) {
  print(state.console.text(), "\n grids_position \n", {});
  // Values a row lacks are those of the row before (0 before the first).
  std::int32_t grid_id = 0;
  std::int32_t unused = 0;
  coordinates& xyz = state.current_coordinates;
  listing_reader& listing = state.files.listing;
  section_scan(
      listing, state.console, grid_points_title,
      [&] {
        std::string_view line;
        while (read_data_line(listing, line)) {
          line_cursor in(line);
          scan_fields(in, trailing_space::no, grid_id, unused, xyz.x, xyz.y, xyz.z);
          state.node.add({grid_id, xyz.x, xyz.y, xyz.z});
          write_grid(state.files.output(output_slot::grids),
                     static_cast<std::int32_t>(state.node.size()), state.node.rows().back());
        }
      },
      rewind_at_end::yes, state.titles.lines_holding(grid_points_title));
}

}  // namespace quorlan
