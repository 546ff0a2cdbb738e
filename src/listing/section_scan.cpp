#include "listing/section_scan.h"

namespace quorlan {

namespace {

bool skip_heading_lines(listing_reader& listing) {
  std::string_view line;
  for (int i = 0; i < 3; ++i) {
    if (!listing.read_line(line)) return false;
  }
  return true;
}

}  // namespace

title_handler echo_on(transcript& console) {
  return [&console](std::string_view line) { console.title_met(line); };
}

sections_found section_scan(listing_reader& listing, std::string_view title,
                            const title_handler& echo, const std::function<bool()>& rows,
                            rewind_at_end rewind, const std::vector<std::uint64_t>* title_lines) {
  std::size_t next_title = 0;
  // The next line that holds the title: from the index when there is one.
  // A title line that starts before the position was read as part of a
  // section, so the scan does not see it.
  auto read_title = [&](std::string_view& line) {
    if (title_lines == nullptr) return listing.read_line_holding(title, line);
    while (next_title < title_lines->size()) {
      std::uint64_t start = (*title_lines)[next_title++];
      if (start < listing.offset()) continue;
      listing.seek(start);
      if (listing.read_line(line) && line.find(title) != std::string_view::npos) return true;
    }
    return false;
  };
  std::string_view line;
  sections_found found;
  while (read_title(line)) {
    ++found.count;
    // The line's view lies in the reader's buffer, which ends at the position.
    std::uint64_t title_start =
        listing.offset() - static_cast<std::uint64_t>(listing.buffered().data() - line.data());
    echo(line);
    bool headed = skip_heading_lines(listing);
    bool has_rows = headed && rows();
    if (!has_rows && !found.first_without_rows) found.first_without_rows = title_start;
    if (!headed) break;
  }
  if (rewind == rewind_at_end::yes) listing.rewind();
  return found;
}

sections_found scan_data_lines(listing_reader& listing, std::string_view title, transcript& console,
                               const std::vector<std::uint64_t>* title_lines,
                               const std::function<void(std::string_view line)>& row) {
  return section_scan(
      listing, title, echo_on(console),
      [&] {
        std::string_view line;
        bool any = false;
        while (read_data_line(listing, line)) {
          row(line);
          any = true;
        }
        return any;
      },
      rewind_at_end::yes, title_lines);
}

}  // namespace quorlan
