// The transcript's words for each thing a run reports.
#include "transcript.h"

#include <gtest/gtest.h>

#include "results/fixed_outputs.h"
#include "support/expected_output.h"

namespace quorlan {
namespace {

// One console takes every report in turn and its whole text is compared once at the end, so a
// missing, extra or reordered piece fails the test.
TEST(Transcript, WordsWhatTheStagesReportInTheOrderReported) {
  const std::string title = testing::forces_title_line + "\r\n";
  transcript console;
  console.banner();
  console.file_opened("model.lis");
  console.heading(transcript_heading::element_check);
  console.title_met(title);
  console.element_recorded(101);
  // The lowest 32-bit int is written as a subtraction because 2147483648 does not fit in an int,
  // so negating it would not give an int constant.
  console.element_recorded(-2147483647 - 1);
  console.heading(transcript_heading::output_filenames);
  console.element_file_named("101.bfa");
  console.heading(transcript_heading::beam_grids);
  console.element_defined(1, 101, 1, 2);
  console.heading(transcript_heading::grids_position);
  console.heading(transcript_heading::begin_output);
  // Words can also be built in a caller's string and handed over afterwards; the title must then
  // read exactly as title_met words it, here after the begin-output text.
  std::string later;
  transcript::word_title_met(later, title);
  console.shown_later(later);
  console.results_named(fixed_output_names);
  // The expected line is built from key.out alone, not from the path or EISDIR.
  console.failed(cannot_create("key.out", "res/key.out", EISDIR));
  EXPECT_EQ(console.text(),
            testing::cat(
                {testing::banner_lines, testing::opened_line("model.lis"), testing::census_heading,
                 testing::echoed_title(title), testing::census_lines({101, -2147483647 - 1}),
                 testing::file_names_heading, testing::file_name_line("101.bfa"),
                 testing::beam_grids_heading, testing::key_line(1, 101, 1, 2),
                 testing::grids_heading, testing::begin_output, testing::echoed_title(title),
                 testing::console_end(), testing::failed_to_open("key.out")}));
}

TEST(Transcript, ShowsNothingWhenQuiet) {
  transcript console;
  // Discarding comes before the first report, and finish must still return true with no text kept.
  console.discard();
  console.banner();
  console.results_named(fixed_output_names);
  EXPECT_TRUE(console.finish());
  EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace quorlan
