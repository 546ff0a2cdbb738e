#include "listing/census_reader.h"

#include <algorithm>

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
int count_fields(line_cursor& cursor, element_end end, std::int32_t& id) {
  int assigned = 0;
  if (end == element_end::a) {
    scan_result first = scan_integer(cursor, id);
    if (first != scan_result::assigned) return first == scan_result::input_failure ? -1 : 0;
    ++assigned;
  }
  for (int i = 0; i < row_fields(element_end::b); ++i) {
    scan_result next = skip_real(cursor);
    if (next != scan_result::assigned) {
      return assigned == 0 && next == scan_result::input_failure ? -1 : assigned;
    }
    ++assigned;
  }
  return assigned;
}

// Whether the rest of a line holds exactly the fields of a read, and white space.
bool holds_row(std::string_view line, element_end end, std::int32_t& id) {
  line_cursor cursor(line);
  return count_fields(cursor, end, id) == row_fields(end) && is_all_space(cursor.rest());
}

bool ends_token(int c) { return c == end_of_input || is_scan_space(c); }

// holds_row() for both reads with one pass over the line: when the line
// starts with a plain integer, "%ld" takes the same characters as "%lf", so
// an end-A row is eight reals and an end-B row seven.
void classify_line(std::string_view line, row_shapes::shape& shape) {
  line_cursor integer(line);
  const bool has_integer = scan_integer(integer, shape.id) == scan_result::assigned;
  line_cursor cursor(line);
  int reals = 0;
  scan_result stop = scan_result::assigned;
  const char* first_real_end = nullptr;
  const int end_a_fields = row_fields(element_end::a);
  while (reals < end_a_fields && (stop = skip_real(cursor)) == scan_result::assigned) {
    if (++reals == 1) first_real_end = cursor.rest().data();
  }
  shape.end_b = reals == row_fields(element_end::b) && stop == scan_result::input_failure;
  if (has_integer && ends_token(integer.peek())) {
    shape.end_a = reals == end_a_fields && is_all_space(cursor.rest());
  } else if (has_integer && reals > 0 && skip_real(integer) == scan_result::assigned &&
             integer.rest().data() == first_real_end) {
    // "%ld" took the leading digits of the first real and "%lf" the rest of
    // it, as in an end-B row's "1.000": the fields after it are the reals
    // after the first, so the line holds an end-A row exactly when it holds
    // an end-B row.
    shape.end_a = shape.end_b;
  } else {
    shape.end_a = holds_row(line, element_end::a, shape.id);
  }
}

}  // namespace

const row_shapes::shape* row_shapes::find(std::uint64_t offset) {
  for (; piece_ < parts_; ++piece_, next_ = 0) {
    const std::vector<shape>& piece = pieces_[piece_];
    while (next_ < piece.size() && piece[next_].offset < offset) ++next_;
    if (next_ < piece.size()) return piece[next_].offset == offset ? &piece[next_] : nullptr;
  }
  return nullptr;
}

namespace {

// Appends the shapes of the whole lines of `text` that hold a printing
// character; `base` is the listing offset of `text`.
void learn_shapes(std::string_view text, std::uint64_t base,
                  std::vector<row_shapes::shape>& shapes) {
  std::size_t start = 0;
  for (std::size_t feed; (feed = text.find('\n', start)) != std::string_view::npos;
       start = feed + 1) {
    std::size_t first = start;
    while (first <= feed && is_scan_space(static_cast<unsigned char>(text[first]))) ++first;
    if (first > feed) continue;  // white space only: the trailing space skips it
    row_shapes::shape shape{base + first, feed + 1 - first, 0, false, false};
    classify_line(text.substr(first, shape.length), shape);
    shapes.push_back(shape);
  }
}

// Lines are looked at in at most this many parts at once: more gain nothing.
constexpr std::size_t most_parts = 8;

}  // namespace

row_shapes::row_shapes(executor& jobs)
    : jobs_(jobs), pieces_(std::min(jobs.threads(), most_parts)) {}

void row_shapes::learn(const listing_reader& in) {
  constexpr std::size_t bytes_per_part = std::size_t{128} << 10;
  std::string_view text = in.buffered();
  std::size_t whole = text.rfind('\n') + 1;  // npos + 1 == 0: no whole line
  text = text.substr(0, whole);
  std::size_t parts = std::min(pieces_.size(), whole / bytes_per_part + 1);
  // Parts end at line feeds, so that every line is looked at once.
  std::vector<std::size_t> cuts{0};
  for (std::size_t t = 1; t < parts; ++t) {
    std::size_t feed = text.find('\n', std::max(cuts.back(), t * whole / parts));
    cuts.push_back(feed == std::string_view::npos ? whole : feed + 1);
  }
  cuts.push_back(whole);
  jobs_.run_parts(parts, [&](std::size_t t) {
    // Filled apart from pieces_, whose vectors share cache lines.
    std::vector<shape> piece = std::move(pieces_[t]);
    piece.clear();
    learn_shapes(text.substr(cuts[t], cuts[t + 1] - cuts[t]), in.offset() + cuts[t], piece);
    pieces_[t] = std::move(piece);
  });
  parts_ = parts;
  piece_ = 0;
  next_ = 0;
  covered_until_ = in.offset() + whole;
}

census_reader::census_reader(listing_reader& in, force_line& values, executor& jobs)
    : in_(in), f_(values), has_helpers_(jobs.has_workers()), shapes_(jobs) {}

int census_reader::read(element_end end) {
  std::int32_t id = f_.element_id;
  if (std::string_view line = fitting_line(end, id); !line.empty()) {
    f_.element_id = id;
    unconverted_.assign(line);
    unconverted_end_ = end;
    has_unconverted_ = true;
    in_.skip(line.size());
    skip_space(in_);
    return row_fields(end);
  }
  convert_reals();
  return read_row(in_, end, trailing_space::yes, f_);
}

void census_reader::convert_reals() {
  if (!has_unconverted_) return;
  // The line holds the whole row, so its element id is the one already taken.
  line_cursor cursor(unconverted_);
  read_row(cursor, unconverted_end_, trailing_space::no, f_);
  has_unconverted_ = false;
}

// The rest of the current line when it holds exactly the fields of the
// read, else an empty view: from the shapes worked out ahead when they
// cover it, else from the line.
std::string_view census_reader::fitting_line(element_end end, std::int32_t& id) {
  // Learning looks at the lines ahead on several threads, at least this
  // much at a time: worth it only with helpers.
  constexpr std::size_t learned_at_once = std::size_t{256} << 10;
  std::string_view ahead = in_.buffered();
  if (has_helpers_ && !shapes_.covers(in_.offset())) {
    ahead = in_.buffer_ahead(learned_at_once);
    shapes_.learn(in_);
  }
  // The read skips white space first; shapes are known by a line's first
  // printing character.
  std::size_t blanks = 0;
  while (blanks < ahead.size() && ahead[blanks] != '\n' &&
         is_scan_space(static_cast<unsigned char>(ahead[blanks]))) {
    ++blanks;
  }
  const row_shapes::shape* known = shapes_.find(in_.offset() + blanks);
  if (known == nullptr) {
    std::string_view line = in_.peek_line();
    return holds_row(line, end, id) ? line : std::string_view();
  }
  if (!(end == element_end::a ? known->end_a : known->end_b)) return {};
  if (end == element_end::a) id = known->id;
  return ahead.substr(0, blanks + known->length);
}

}  // namespace quorlan
