#include "listing/element_check.h"

#include <array>
#include <unordered_map>

#include "listing/census_reader.h"
#include "listing/section_scan.h"
#include "run_failure.h"

namespace quorlan {

namespace {

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
// Says whether the section had a row.
bool census_rows(census_reader& reader, const force_line& force, transcript& console,
                 element_census& census) {
  bool any = false;
  for (;;) {
    if (reader.read(element_end::a) <= 0 || reader.read(element_end::b) <= 0) break;
    any = true;
    census.element_list.push_back(force.element_id);
    // Made while the census goes on: in the order the elements are first
    // met, as naming them after the census would make them.
    census.files.make_ahead(force.element_id);
    console.element_recorded(force.element_id);
  }
  reader.convert_reals();
  return any;
}

using element_file_names = std::array<std::string, 2>;

// The names of the files of `id`, once both exist; a file that cannot be
// created ends the run after the names listed before it.
element_file_names created_names(element_files& files, std::int32_t id, transcript& console) {
  element_file_names names;
  for (element_end end : {element_end::a, element_end::b}) {
    std::string& name = names[end == element_end::a ? 0 : 1];
    name = element_file_name(id, end);
    if (int error = files.create(id, end)) {
      if (end == element_end::b) console.element_file_named(names[0]);
      throw cannot_create(name, files.path_of(name), error);
    }
  }
  return names;
}

void create_element_files(element_census& census, transcript& console) {
  // An element is listed at every census row that names it; its names are made once.
  std::unordered_map<std::int32_t, element_file_names> listed;
  census.element_list.for_each([&](std::int32_t id) {
    auto [names, first] = listed.try_emplace(id);
    if (first) names->second = created_names(census.files, id, console);
    for (const std::string& name : names->second) console.element_file_named(name);
  });
}

}  // namespace

sections_found take_census(listing_reader& listing, transcript& console, executor& jobs,
                           force_line& force, element_census& census) {
  console.heading(transcript_heading::element_check);
  census_reader reader(listing, force, jobs);
  census.files.set_listing(listing.identity());
  try {
    return section_scan(
        listing, forces_title, echo_on(console),
        [&] { return census_rows(reader, force, console, census); }, rewind_at_end::yes);
  } catch (...) {
    census.files.abandon_making();
    throw;
  }
}

void name_element_files(element_census& census, transcript& console) {
  census.files.finish_making();
  console.heading(transcript_heading::output_filenames);
  create_element_files(census, console);
}

sections_found element_check(listing_reader& listing, transcript& console, executor& jobs,
                             force_line& force, element_census& census) {
  sections_found sections = take_census(listing, console, jobs, force, census);
  name_element_files(census, console);
  return sections;
}

}  // namespace quorlan
