#include "forces/force_pass.h"

#include "forces/lookups.h"
#include "listing/section_scan.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

constexpr std::string_view end_a_summary =
    "%ld \t %ld \t %12.4e \t %12.4e \t %12.4e \t %12.4e \t %12.4e \t %12.4e \t %12.4e \t %12.4e "
    "\t %12.4e  \n";
constexpr std::string_view end_b_summary =
    "%ld \t %ld \t %12.4e \t %12.4e \t %12.4e\t %12.4e \t %12.4e \t %12.4e \t %12.4e \t %12.4e \t "
    "%12.4e\n";

void write_element_line(run_state& state, element_end end, std::string& scratch) {
  const force_line& f = state.force;
  scratch.clear();
  print(scratch, " %12.4e %12.4e %12.4e %12.4e %12.4e %12.4e\n",
        {f.bm1, f.bm2, f.shear1, f.shear2, f.value5, f.value6});
  state.census.files.append(f.element_id, end, scratch);
}

// The summary line and the four curve lines of a force row at `grid_id`.
void write_results(run_state& state, std::string_view summary_format, std::int32_t grid_id) {
  const force_line& f = state.force;
  const coordinates& at = state.current_coordinates;
  out_file& summary = state.files.output(output_slot::beam_summary);
  print(summary.text(), summary_format,
        {f.element_id, grid_id, at.x, at.y, at.z, f.bm1, f.bm2, f.shear1, f.shear2, f.value5,
         f.value6});
  summary.written();
  const std::pair<output_slot, double> curves[] = {{output_slot::bm1, f.bm1},
                                                   {output_slot::bm2, f.bm2},
                                                   {output_slot::shear1, f.shear1},
                                                   {output_slot::shear2, f.shear2}};
  for (const auto& [slot, value] : curves) {
    out_file& curve = state.files.output(slot);
    print(curve.text(), "%12.4e \t %12.4e \n", {at.x, value});
    curve.written();
  }
}

void force_rows(run_state& state) {
  listing_reader& listing = state.files.listing;
  force_line& f = state.force;
  std::string scratch;
  std::string_view line;
  while (read_data_line(listing, line)) {
    line_cursor end_a(line);
    scan_fields(end_a, trailing_space::yes, f.element_id, f.lead, f.bm1, f.bm2, f.shear1, f.shear2,
                f.value5, f.value6);
    lookup_element(state);
    write_element_line(state, element_end::a, scratch);
    find_grid(state, state.end_a_grid);
    write_results(state, end_a_summary, state.end_a_grid);

    if (!read_data_line(listing, line)) return;
    line_cursor end_b(line);
    scan_fields(end_b, trailing_space::yes, f.lead, f.bm1, f.bm2, f.shear1, f.shear2, f.value5,
                f.value6);
    write_element_line(state, element_end::b, scratch);
    find_grid(state, state.end_b_grid);
    write_results(state, end_b_summary, state.end_b_grid);
  }
}

}  // namespace

void force_pass(run_state& state) {
  section_scan(
      state.files.listing, state.console, forces_title, [&] { force_rows(state); },
      rewind_at_end::no);
}

}  // namespace quorlan
