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

std::size_t section_scan(listing_reader& listing, std::string_view title, const title_handler& echo,
                         const std::function<void()>& rows, rewind_at_end rewind,
                         const std::vector<std::uint64_t>* title_lines) {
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
  std::size_t sections = 0;
  while (read_title(line)) {
    ++sections;
    echo(line);
    if (!skip_heading_lines(listing)) break;
    rows();
  }
  if (rewind == rewind_at_end::yes) listing.rewind();
  return sections;
}

std::size_t scan_data_lines(listing_reader& listing, std::string_view title, transcript& console,
                            const std::vector<std::uint64_t>* title_lines,
                            const std::function<void(std::string_view line)>& row) {
  return section_scan(
      listing, title, echo_on(console),
      [&] {
        std::string_view line;
        while (read_data_line(listing, line)) row(line);
      },
      rewind_at_end::yes, title_lines);
}

}  // namespace quorlan
