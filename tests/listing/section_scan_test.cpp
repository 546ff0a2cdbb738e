/*
 * Runs section scans over small listings and compares what they echo and hand to the row handler
 * with text written out by hand. A listing is written to a scratch folder, opened, and scanned
 * either by reading each line or through an index of title lines; the two ways must give the same
 * result. Blocks of one byte put a block edge at every character. The tests also cover which
 * section is named as the first without rows, and a title that follows millions of lines.
 */
#include "listing/section_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/title_index.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::lines;

enum class finding { by_reading, by_index };

// A listing in a scratch folder, open, read in blocks of `block` bytes; its
// titles are found by reading every line, or from an index of the lines
// that hold them.
struct opened_listing {
  // The index refers to jobs, so jobs must be declared before it; members are built in the order
  // of their declaration, not of this list.
  opened_listing(const std::string& text, std::size_t block, finding titles)
      : reader(block), index(jobs) {
    dir.write("listing", text);
    EXPECT_TRUE(reader.open(dir.file("listing")));
    if (titles == finding::by_index) index.start(reader, {"T I T L E"});
  }
  // This is null when the index was never started, and the scan then finds the titles by reading.
  const std::vector<std::uint64_t>* title_lines() { return index.lines_holding("T I T L E"); }

  testing::scratch_dir dir;
  listing_reader reader;
  executor jobs;
  title_index index;
  transcript console;
};

// Runs a scan with a row handler that records each data line as "[row]"
// and the line that ended the rows as "(end)".
std::string record_scan(const std::string& listing_text, std::size_t block = 4096,
                        finding titles = finding::by_reading) {
  opened_listing listing(listing_text, block, titles);
  listing_reader& reader = listing.reader;
  std::string record;
  section_scan(
      reader, "T I T L E", echo_on(listing.console),
      [&] {
        // The handler itself reads the line that ends the rows, so the scan goes on after that
        // line. Its result tells whether the section had any row.
        std::string_view line;
        bool any = false;
        while (reader.read_line(line)) {
          bool row = is_data_line(line);
          record += row ? '[' : '(';
          // Without a line feed, find gives npos and the whole last line is recorded.
          record += line.substr(0, line.find('\n'));
          record += row ? ']' : ')';
          if (!row) break;
          any = true;
        }
        return any;
      },
      rewind_at_end::yes, listing.title_lines());
  // After the rewind the listing starts again at its first line.
  std::string_view first;
  if (reader.read_line(first)) record.append(" first=").append(first.substr(0, first.find('\n')));
  // The jobs must be done before the listing, with the reader and index they were started on, is
  // destroyed.
  listing.jobs.join();
  // The console text comes first, so all title echoes stand before all rows, whatever their order
  // in the listing.
  return listing.console.text() + record;
}

TEST(SectionScan, FindsSectionsSkipsHeadingsAndReadsRows) {
  struct row {
    const char* name;
    std::string listing;
    std::string want;
  };
  // The three lines after a title are skipped unread, even one that holds the title or an E, as
  // the first case shows. The last case gives its length, 33, because the NUL would otherwise end
  // the string early; a title behind a NUL is not found.
  const row rows[] = {
      {"two sections",
       lines({"top", "  T I T L E 1", "T I T L E in a heading", "1E", "h3", "1E", "2E", "stop",
              "T I T L E 2", "h", "h", "h", "3E"}),
       "   T I T L E 1\n \n T I T L E 2\n \n[1E][2E](stop)[3E] first=top"},
      {"title right after the last row is a row",
       lines({"T I T L E", "h", "h", "h", "1E", "T I T L E again", "2E", "end"}),
       " T I T L E\n \n[1E][T I T L E again][2E](end) first=T I T L E"},
      {"listing ends within the heading lines", lines({"x", "T I T L E", "h"}),
       " T I T L E\n \n first=x"},
      {"title on the last line without a feed", "x\nT I T L E", " T I T L E \n first=x"},
      {"no title", lines({"nothing", "E here"}), " first=nothing"},
      {"CRLF lines", "T I T L E\r\nh\r\nh\r\nh\r\n1E\r\n\r\n",
       " T I T L E\r\n \n[1E\r](\r) first=T I T L E\r"},
      {"title behind a NUL", std::string("x\0T I T L E\nT I T L E 2\nh\nh\nh\n1E\n", 33),
       " T I T L E 2\n \n[1E] first=x"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(record_scan(r.listing), r.want);
    EXPECT_EQ(record_scan(r.listing, 1), r.want);
    EXPECT_EQ(record_scan(r.listing, 4096, finding::by_index), r.want);
  }
}

// "count first-without-rows-line" of a scan of data lines, the line numbered from 1.
std::string found_sections(const std::string& listing_text, std::size_t block, finding titles) {
  opened_listing listing(listing_text, block, titles);
  sections_found found = scan_data_lines(listing.reader, "T I T L E", listing.console,
                                         listing.title_lines(), [](std::string_view) {});
  std::string shown = std::to_string(found.count);
  if (found.first_without_rows) {
    shown.append(" ").append(
        std::to_string(line_number_at(listing.reader, *found.first_without_rows)));
  }
  return shown;
}

TEST(SectionScan, NamesTheFirstSectionWithoutRows) {
  struct row {
    const char* name;
    std::string listing;
    std::string want;
  };
  const row rows[] = {
      {"every section has rows",
       lines({"T I T L E", "h", "h", "h", "1E", "stop", "T I T L E", "h", "h", "h", "2E"}), "2"},
      {"rows with a small e",
       lines({"x", "T I T L E", "h", "h", "h", "1e+00", "T I T L E", "h", "h", "h", "2e+00"}),
       "2 2"},
      {"the second section is empty",
       lines({"T I T L E", "h", "h", "h", "1E", "end", "  T I T L E", "h", "h", "h", "",
              "T I T L E", "h", "h", "h"}),
       "3 7"},
      {"the listing ends in the headings", lines({"x", "y", "T I T L E", "h"}), "1 3"},
      {"the title on the last line, without a feed", "x\nT I T L E", "1 2"},
      {"no title", lines({"x", "1E"}), "0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(found_sections(r.listing, 4096, finding::by_reading), r.want);
    EXPECT_EQ(found_sections(r.listing, 1, finding::by_reading), r.want);
    EXPECT_EQ(found_sections(r.listing, 4096, finding::by_index), r.want);
  }
}

TEST(SectionScan, ReadsThroughMillionsOfLinesBeforeASection) {
  std::string listing;
  // These lines make 14 MB, read here with the reader's default block size instead of the small
  // ones above.
  for (int i = 0; i < 2000000; ++i) listing += "filler\n";
  listing += lines({"T I T L E", "h", "h", "h", "1E"});
  EXPECT_EQ(record_scan(listing, listing_reader::default_block_size),
            " T I T L E\n \n[1E] first=filler");
}

}  // namespace
}  // namespace quorlan
