// How every pass finds its sections in the listing: a title line, three
// heading lines that are skipped whatever they hold, then the rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/listing_reader.h"
#include "transcript.h"

namespace quorlan {

inline constexpr std::string_view forces_title = "F O R C E S   I N   B E A M";
inline constexpr std::string_view beam_elements_title =
    "B E A M   E L E M E N T   D E F I N I T I O N";
inline constexpr std::string_view grid_points_title = "G R I D   P O I N T   D E F I N I T I O N";

// Rows hold reals with an exponent, so a row is a line with a capital E.
inline bool is_data_line(std::string_view line) { return line.find('E') != std::string_view::npos; }

enum class rewind_at_end { no, yes };

// What a pass does with each title line it meets: echo it.
using title_handler = std::function<void(std::string_view line)>;
// The usual echo: on the transcript, as the title is met.
title_handler echo_on(transcript& console);

// What a scan met: its sections, and the first of them that held no row,
// which tells a listing whose rows are not in the expected form.
struct sections_found {
  std::size_t count = 0;
  std::optional<std::uint64_t> first_without_rows;  // the offset of its title line
};

// Reads the listing to its end. At each line that holds `title` it hands
// the line to `echo`, skips three lines and calls `rows`, which reads the
// section's rows, returns when they end and says whether there was one;
// the scan goes on after the line at which `rows` stopped.
// `title_lines`, when given, holds the start of every line in which the
// title occurs, and the scan goes from one to the next.
sections_found section_scan(listing_reader& listing, std::string_view title,
                            const title_handler& echo, const std::function<bool()>& rows,
                            rewind_at_end rewind,
                            const std::vector<std::uint64_t>* title_lines = nullptr);

// The passes that read a row a line: calls `row` with every data line of
// every section of `title`, echoing the titles on `console`, and rewinds.
sections_found scan_data_lines(listing_reader& listing, std::string_view title, transcript& console,
                               const std::vector<std::uint64_t>* title_lines,
                               const std::function<void(std::string_view line)>& row);

// The next line, when it is a data line; the line that ends the rows is dropped.
inline bool read_data_line(listing_reader& listing, std::string_view& line) {
  return listing.read_line(line) && is_data_line(line);
}

}  // namespace quorlan
