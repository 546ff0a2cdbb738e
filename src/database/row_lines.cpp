#include "database/row_lines.h"

#include <string_view>

namespace quorlan {

row_lines::row_lines(const listing_reader& listing) : lines_(listing.reader_at(0)) {}

std::uint64_t row_lines::line_of_row(std::uint64_t offset, load_case_tracker& cases) {
  std::string_view line;
  while (lines_.offset() < offset && lines_.next_line(line)) {
    // A NUL ends what a line says, as the passes read it.
    cases.see(line.substr(0, line.find('\0')), line_);
    ++line_;
  }
  std::uint64_t row = line_;
  // A page header that holds a capital E is read as a row, and may name a case.
  if (lines_.next_line(line)) cases.see(line.substr(0, line.find('\0')), line_++);
  return row;
}

}  // namespace quorlan
