#include "listing/element_census.h"

#include <tuple>

#include "listing/section_scan.h"
#include "run_failure.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

bool is_all_space(std::string_view text) {
  for (char c : text) {
    if (!is_scan_space(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// One formatted read of `fields` with a trailing space, on the stream. When
// the current line holds exactly these fields and white space, the stream
// read takes just that line and what the line parse gives is the same; that
// is the usual row, and parsing it as a line is much faster.
template <class... Fields>
int read_row(listing_reader& in, Fields&... fields) {
  std::string_view line = in.peek_line();
  line_cursor cursor(line);
  std::tuple<Fields...> parsed{fields...};
  int assigned = std::apply(
      [&](auto&... each) { return scan_fields(cursor, trailing_space::no, each...); }, parsed);
  if (assigned == static_cast<int>(sizeof...(Fields)) && is_all_space(cursor.rest())) {
    std::tie(fields...) = parsed;
    in.skip(line.size());
    skip_space(in);
    return assigned;
  }
  return scan_fields(in, trailing_space::yes, fields...);
}

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
void census_rows(run_state& state) {
  listing_reader& in = state.files.listing;
  force_line& f = state.force;
  for (;;) {
    if (read_row(in, f.element_id, f.lead, f.bm1, f.bm2, f.shear1, f.shear2, f.value5, f.value6) <=
        0) {
      return;
    }
    if (read_row(in, f.lead, f.bm1, f.bm2, f.shear1, f.shear2, f.value5, f.value6) <= 0) return;
    state.census.element_list.push_back(f.element_id);
    print(state.console.text(), " %ld \n", {f.element_id});
    state.console.written();
  }
}

void create_element_files(run_state& state) {
  element_files& files = state.census.files;
  files.set_listing(state.files.listing.identity());
  for (std::int32_t id : state.census.element_list) {
    for (element_end end : {element_end::a, element_end::b}) {
      std::string name = element_file_name(id, end);
      if (!files.create(id, end)) throw run_failure{" Failed to open file: " + name + " \n"};
      print(state.console.text(), " %s \n", {name});
    }
    state.console.written();
  }
}

}  // namespace

void element_check(run_state& state) {
  print(state.console.text(), "\n element check \n", {});
  section_scan(
      state.files.listing, state.console, forces_title, [&] { census_rows(state); },
      rewind_at_end::yes);
  print(state.console.text(), "\n\n Output filenames \n\n", {});
  create_element_files(state);
}

}  // namespace quorlan
