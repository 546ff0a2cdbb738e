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

enum class row_end { a, b };

// The census's formatted reads on the stream: "%ld %lf %lf %lf %lf %lf %lf
// %lf " for end A, "%lf %lf %lf %lf %lf %lf %lf " for end B. When the
// current line holds exactly the fields of the read and white space, the
// stream read takes just that line, so the line is checked as a line, which
// is much faster; only the element id is converted then, and the reals of
// the last such line are converted when a later read needs them (only the
// force values the census leaves behind are ever used).
class census_reader {
 public:
  census_reader(listing_reader& in, force_line& values) : in_(in), f_(values) {}

  int read(row_end end) {
    std::string_view line = in_.peek_line();
    line_cursor cursor(line);
    std::int32_t id = f_.element_id;
    int wanted = end == row_end::a ? 8 : 7;
    if (count_fields(cursor, end, id) == wanted && is_all_space(cursor.rest())) {
      f_.element_id = id;
      unconverted_.assign(line);
      unconverted_end_ = end;
      has_unconverted_ = true;
      in_.skip(line.size());
      skip_space(in_);
      return wanted;
    }
    convert_reals();
    if (end == row_end::a) {
      return scan_fields(in_, trailing_space::yes, f_.element_id, f_.lead, f_.bm1, f_.bm2,
                         f_.shear1, f_.shear2, f_.value5, f_.value6);
    }
    return scan_fields(in_, trailing_space::yes, f_.lead, f_.bm1, f_.bm2, f_.shear1, f_.shear2,
                       f_.value5, f_.value6);
  }

  // Both reads assign all seven reals, so the last line read as a line holds them.
  void convert_reals() {
    if (!has_unconverted_) return;
    line_cursor cursor(unconverted_);
    std::int32_t id = 0;
    if (unconverted_end_ == row_end::a) scan_integer(cursor, id);
    scan_fields(cursor, trailing_space::no, f_.lead, f_.bm1, f_.bm2, f_.shear1, f_.shear2,
                f_.value5, f_.value6);
    has_unconverted_ = false;
  }

 private:
  // The fields the read would assign on `cursor`: scanf stops at the first failure.
  static int count_fields(line_cursor& cursor, row_end end, std::int32_t& id) {
    int assigned = 0;
    if (end == row_end::a) {
      scan_result first = scan_integer(cursor, id);
      if (first != scan_result::assigned) return first == scan_result::input_failure ? -1 : 0;
      ++assigned;
    }
    for (int i = 0; i < 7; ++i) {
      scan_result next = skip_real(cursor);
      if (next != scan_result::assigned)
        return assigned == 0 && next == scan_result::input_failure ? -1 : assigned;
      ++assigned;
    }
    return assigned;
  }

  listing_reader& in_;
  force_line& f_;
  std::string unconverted_;
  row_end unconverted_end_ = row_end::a;
  bool has_unconverted_ = false;
};

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
void census_rows(run_state& state) {
  census_reader reader(state.files.listing, state.force);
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
  section_scan(
      state.files.listing, state.console, forces_title, [&] { census_rows(state); },
      rewind_at_end::yes);
  print(state.console.text(), "\n\n Output filenames \n\n", {});
  create_element_files(state);
}

}  // namespace quorlan
