#include "listing/element_check.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "listing/census_reader.h"
#include "listing/section_scan.h"
#include "run_failure.h"

namespace quorlan {

namespace {

// Creates the files of each element on a lane of its own while the census
// goes on, in the order the elements are first met, and stops at the first
// file that cannot be created: it leaves what creating them after the census
// would leave, and the census then finds them made and only names them.
class early_creation {
 public:
  early_creation(element_files& files, executor& jobs)
      : files_(files), creator_(jobs.make_lane("quorlan-create")) {}

  void met(std::int32_t id) {
    if (!seen_.insert(id).second) return;
    creator_.post([this, id] {
      if (stopped_) return;
      stopped_ = files_.create(id, element_end::a) != 0 || files_.create(id, element_end::b) != 0;
    });
  }

  void finish() { creator_.wait(); }
  // After the census failed: its own failure is the one told.
  void abandon() { creator_.drain(); }

 private:
  element_files& files_;
  std::unordered_set<std::int32_t> seen_;  // the census thread's own
  bool stopped_ = false;                   // the creating lane's own
  lane& creator_;
};

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
// Says whether the section had a row.
bool census_rows(census_reader& reader, const force_line& force, transcript& console,
                 id_list& element_list, early_creation& creation) {
  bool any = false;
  for (;;) {
    if (reader.read(element_end::a) <= 0 || reader.read(element_end::b) <= 0) break;
    any = true;
    element_list.push_back(force.element_id);
    creation.met(force.element_id);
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

sections_found element_check(listing_reader& listing, transcript& console, executor& jobs,
                             force_line& force, element_census& census) {
  console.heading(transcript_heading::element_check);
  census_reader reader(listing, force, jobs);
  census.files.set_listing(listing.identity());
  early_creation creation(census.files, jobs);
  sections_found sections;
  try {
    sections = section_scan(
        listing, forces_title, echo_on(console),
        [&] { return census_rows(reader, force, console, census.element_list, creation); },
        rewind_at_end::yes);
  } catch (...) {
    creation.abandon();
    throw;
  }
  creation.finish();
  console.heading(transcript_heading::output_filenames);
  create_element_files(census, console);
  return sections;
}

}  // namespace quorlan
