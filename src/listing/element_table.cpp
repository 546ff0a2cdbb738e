#include "listing/element_table.h"

#include "listing/section_scan.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

void element_table::add(const element_row& row) {
  last_row_[row.id] = rows_.size();
  rows_.push_back(row);
}

const element_row* element_table::find(std::int32_t id) const {
  auto found = last_row_.find(id);
  return found == last_row_.end() ? nullptr : &rows_[found->second];
}

void beam_grids(run_state& state) {
  print(state.console.text(), "\n beam grids \n", {});
  // Values a row lacks are those of the row before (0 before the first).
  std::int32_t element_id = 0;
  std::int32_t unused = 0;
  listing_reader& listing = state.files.listing;
  out_file& key_file = state.files.output(output_slot::key);
  section_scan(
      listing, state.console, beam_elements_title,
      [&] {
        std::string_view line;
        while (read_data_line(listing, line)) {
          line_cursor in(line);
          scan_fields(in, trailing_space::no, element_id, unused, state.end_a_grid,
                      state.end_b_grid);
          state.elements.add({element_id, state.end_a_grid, state.end_b_grid});
          auto key = static_cast<std::int32_t>(state.elements.size());
          for (out_file* out : {&state.console, &key_file}) {
            print(out->text(), "key %d  %ld %ld %ld  \n",
                  {key, element_id, state.end_a_grid, state.end_b_grid});
            out->written();
          }
        }
      },
      rewind_at_end::yes, state.titles.lines_holding(beam_elements_title));
}

}  // namespace quorlan
