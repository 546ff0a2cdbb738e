#include "listing/element_census.h"

#include "listing/census_reader.h"
#include "listing/section_scan.h"
#include "run_failure.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
void census_rows(run_state& state, census_reader& reader) {
  for (;;) {
    if (reader.read(row_end::a) <= 0 || reader.read(row_end::b) <= 0) break;
    state.census.element_list.push_back(state.force.element_id);
    // The format " %ld \n", written directly: this runs once per force row pair.
    char number[24];
    std::string& console = state.console.text();
    console += ' ';
    console.append(number, write_integer(number, state.force.element_id));
    console += " \n";
    state.console.written();
  }
  reader.convert_reals();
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
  census_reader reader(state.files.listing, state.force);
  section_scan(
      state.files.listing, state.console, forces_title, [&] { census_rows(state, reader); },
      rewind_at_end::yes);
  print(state.console.text(), "\n\n Output filenames \n\n", {});
  create_element_files(state);
}

}  // namespace quorlan
