#include "listing/element_census.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "listing/section_scan.h"
#include "processors.h"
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

// The fields a census read would assign on `cursor`: scanf stops at the
// first failure. Only the element id is converted.
int count_fields(line_cursor& cursor, row_end end, std::int32_t& id) {
  int assigned = 0;
  if (end == row_end::a) {
    scan_result first = scan_integer(cursor, id);
    if (first != scan_result::assigned) return first == scan_result::input_failure ? -1 : 0;
    ++assigned;
  }
  for (int i = 0; i < 7; ++i) {
    scan_result next = skip_real(cursor);
    if (next != scan_result::assigned) {
      return assigned == 0 && next == scan_result::input_failure ? -1 : assigned;
    }
    ++assigned;
  }
  return assigned;
}

// Whether the rest of a line holds exactly the fields of a read, and white space.
bool holds_row(std::string_view line, row_end end, std::int32_t& id) {
  line_cursor cursor(line);
  int wanted = end == row_end::a ? 8 : 7;
  return count_fields(cursor, end, id) == wanted && is_all_space(cursor.rest());
}

// What the lines of the listing hold, worked out ahead on several threads,
// for the lines where a census read starts: after a row read as a line, the
// read's trailing space leaves the listing at the first printing character
// of a later line.
class row_shapes {
 public:
  struct shape {
    std::uint64_t offset;  // of the line's first printing character
    std::int32_t id;
    bool end_a;
    bool end_b;
  };

  // Whether lines at `offset` have been looked at (the shapes end before the last partial line).
  bool covers(std::uint64_t offset) const { return offset < covered_until_; }

  // The shape of the line whose first printing character is at `offset`, if known.
  const shape* find(std::uint64_t offset) {
    while (next_ < shapes_.size() && shapes_[next_].offset < offset) ++next_;
    return next_ < shapes_.size() && shapes_[next_].offset == offset ? &shapes_[next_] : nullptr;
  }

  // Works out the shapes of the whole lines the reader holds from its position on.
  void learn(const listing_reader& in) {
    std::string_view text = in.buffered();
    std::uint64_t base = in.offset();
    shapes_.clear();
    texts_.clear();
    next_ = 0;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string_view::npos;
         start = feed + 1) {
      std::size_t first = start;
      while (first <= feed && is_scan_space(static_cast<unsigned char>(text[first]))) ++first;
      if (first > feed) continue;  // white space only: the trailing space skips it
      shapes_.push_back({base + first, 0, false, false});
      texts_.push_back(text.substr(first, feed + 1 - first));
    }
    covered_until_ = base + start;
    classify_all();
  }

 private:
  void classify(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      shape& each = shapes_[i];
      std::int32_t unused = 0;
      each.end_a = holds_row(texts_[i], row_end::a, each.id);
      each.end_b = holds_row(texts_[i], row_end::b, unused);
    }
  }

  void classify_all() {
    constexpr std::size_t lines_per_thread = 2048;
    std::size_t threads =
        std::min({usable_processors(), std::size_t{8}, shapes_.size() / lines_per_thread + 1});
    std::size_t share = (shapes_.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
      std::size_t begin = std::min(shapes_.size(), t * share);
      helpers.emplace_back(
          [this, begin, share] { classify(begin, std::min(shapes_.size(), begin + share)); });
    }
    classify(0, std::min(shapes_.size(), share));
    for (std::thread& helper : helpers) helper.join();
  }

  std::vector<shape> shapes_;
  std::vector<std::string_view> texts_;
  std::size_t next_ = 0;
  std::uint64_t covered_until_ = 0;
};

class census_reader {
 public:
  census_reader(listing_reader& in, force_line& values) : in_(in), f_(values) {}

  int read(row_end end) {
    int wanted = end == row_end::a ? 8 : 7;
    std::int32_t id = f_.element_id;
    if (fits(end, id)) {
      std::string_view line = in_.peek_line();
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
  // Whether the current line holds exactly the fields of the read: from
  // the shapes worked out ahead when they cover it, else from the line.
  bool fits(row_end end, std::int32_t& id) {
    constexpr std::size_t worth_learning = std::size_t{256} << 10;
    // The read skips white space first; shapes are known by a line's first
    // printing character.
    std::string_view ahead = in_.buffered();
    std::size_t blanks = 0;
    while (blanks < ahead.size() && ahead[blanks] != '\n' &&
           is_scan_space(static_cast<unsigned char>(ahead[blanks]))) {
      ++blanks;
    }
    std::uint64_t at = in_.offset() + blanks;
    // Learning looks at each line for both reads: worth it only with helpers.
    if (!shapes_.covers(at) && ahead.size() >= worth_learning && has_helpers_) {
      shapes_.learn(in_);
    }
    const row_shapes::shape* known = shapes_.find(at);
    if (known == nullptr) return holds_row(in_.peek_line(), end, id);
    if (end == row_end::a) id = known->id;
    return end == row_end::a ? known->end_a : known->end_b;
  }

  listing_reader& in_;
  force_line& f_;
  row_shapes shapes_;
  bool has_helpers_ = usable_processors() > 1;
  std::string unconverted_;
  row_end unconverted_end_ = row_end::a;
  bool has_unconverted_ = false;
};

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
