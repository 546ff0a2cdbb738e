/*
 * Turns each data line of the beam element sections into a row of the element table and a key line
 * on the console and in the key file, all from the same scanned values.
 */
#include "listing/beam_grids.h"

#include "listing/section_scan.h"
#include "results/key_out.h"
#include "text/format.h"

namespace quorlan {

sections_found beam_grids(listing_reader& listing, transcript& console, out_file& key_file,
                          const std::vector<std::uint64_t>* title_lines, element_table& elements) {
  console.heading(transcript_heading::beam_grids);
  // Values a row lacks are those of the row before (0 before the first).
  std::int32_t element_id = 0;
  std::int32_t unused = 0;
  std::int32_t end_a_grid = 0;
  std::int32_t end_b_grid = 0;
  return scan_data_lines(
      listing, beam_elements_title, console, title_lines, [&](std::string_view line) {
        line_cursor in(line);
        scan_fields(in, trailing_space::no, element_id, unused, end_a_grid, end_b_grid);
        elements.add({element_id, end_a_grid, end_b_grid});
        // The key is the table size after the add, so keys count from 1 in listing order, and a
        // repeated element id still gets a new one.
        auto key = static_cast<std::int32_t>(elements.size());
        console.element_defined(key, element_id, end_a_grid, end_b_grid);
        append_key_line(key_file.text(), key, element_id, end_a_grid, end_b_grid);
        key_file.flush_if_full();
      });
}

}  // namespace quorlan
