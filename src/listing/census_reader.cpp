#include "listing/census_reader.h"

#include <algorithm>
#include <thread>

#include "processors.h"
#include "text/scan.h"

namespace quorlan {

namespace {

bool is_all_space(std::string_view text) {
  for (char c : text) {
    if (!is_scan_space(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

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

}  // namespace

const row_shapes::shape* row_shapes::find(std::uint64_t offset) {
  while (next_ < shapes_.size() && shapes_[next_].offset < offset) ++next_;
  return next_ < shapes_.size() && shapes_[next_].offset == offset ? &shapes_[next_] : nullptr;
}

void row_shapes::learn(const listing_reader& in) {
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

void row_shapes::classify(std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    shape& each = shapes_[i];
    std::int32_t unused = 0;
    each.end_a = holds_row(texts_[i], row_end::a, each.id);
    each.end_b = holds_row(texts_[i], row_end::b, unused);
  }
}

void row_shapes::classify_all() {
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

census_reader::census_reader(listing_reader& in, force_line& values)
    : in_(in), f_(values), has_helpers_(usable_processors() > 1) {}

int census_reader::read(row_end end) {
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
    return scan_fields(in_, trailing_space::yes, f_.element_id, f_.lead, f_.bm1, f_.bm2, f_.shear1,
                       f_.shear2, f_.value5, f_.value6);
  }
  return scan_fields(in_, trailing_space::yes, f_.lead, f_.bm1, f_.bm2, f_.shear1, f_.shear2,
                     f_.value5, f_.value6);
}

void census_reader::convert_reals() {
  if (!has_unconverted_) return;
  line_cursor cursor(unconverted_);
  std::int32_t id = 0;
  if (unconverted_end_ == row_end::a) scan_integer(cursor, id);
  scan_fields(cursor, trailing_space::no, f_.lead, f_.bm1, f_.bm2, f_.shear1, f_.shear2, f_.value5,
              f_.value6);
  has_unconverted_ = false;
}

// Whether the current line holds exactly the fields of the read: from the
// shapes worked out ahead when they cover it, else from the line.
bool census_reader::fits(row_end end, std::int32_t& id) {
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
  if (!shapes_.covers(at) && ahead.size() >= worth_learning && has_helpers_) shapes_.learn(in_);
  const row_shapes::shape* known = shapes_.find(at);
  if (known == nullptr) return holds_row(in_.peek_line(), end, id);
  if (end == row_end::a) id = known->id;
  return end == row_end::a ? known->end_a : known->end_b;
}

}  // namespace quorlan
