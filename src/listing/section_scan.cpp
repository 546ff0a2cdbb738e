#include "listing/section_scan.h"

#include "text/format.h"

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

void section_scan(listing_reader& listing, out_file& console, std::string_view title,
                  const std::function<void()>& rows, rewind_at_end rewind) {
  std::string_view line;
  while (listing.read_line(line)) {
    if (!has_title(line, title)) continue;
    // The line keeps its own line feed, so the echo ends with a line of one space.
    print(console.text(), " %s \n", {line});
    console.written();
    if (!skip_heading_lines(listing)) break;
    rows();
  }
  if (rewind == rewind_at_end::yes) listing.rewind();
}

}  // namespace quorlan
