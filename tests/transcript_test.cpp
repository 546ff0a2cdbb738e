// The transcript's words for each thing a run reports.
#include "transcript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "results/fixed_outputs.h"
#include "support/expected_output.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// The expected text is one concatenation, compared whole, so a missing, extra or reordered line
// fails as surely as a wrong word. No descriptor is attached: the words are read back through
// text().
TEST(Transcript, WordsWhatTheStagesReportInTheOrderReported) {
  const std::string title = testing::forces_title_line + "\r\n";
  transcript console;
  console.banner();
  console.file_opened("model.lis");
  console.heading(transcript_heading::element_check);
  console.title_met(title);
  console.element_recorded(101);
  // The lowest 32-bit int, spelled as a subtraction because 2147483648 does not fit an int and
  // negating it would start from a wider type. It pins the longest number an int can print, sign
  // included.
  console.element_recorded(-2147483647 - 1);
  console.heading(transcript_heading::output_filenames);
  console.element_file_named("101.bfa");
  console.heading(transcript_heading::beam_grids);
  console.element_defined(1, 101, 1, 2);
  console.heading(transcript_heading::grids_position);
  console.heading(transcript_heading::begin_output);
  std::string later;
  // The title is worded into a string the test owns, then handed over by shown_later(). The
  // expected text has the same echoed_title() here as for title_met(), so both routes must word a
  // title alike.
  transcript::word_title_met(later, title);
  console.shown_later(later);
  console.results_named(fixed_output_names);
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
  // Comes before anything is told, so that even the banner leaves no text; finish() must still
  // report success.
  console.discard();
  console.banner();
  console.results_named(fixed_output_names);
  EXPECT_TRUE(console.finish());
  EXPECT_EQ(console.text(), "");
}

// What is told while the transcript is held shows only when it is handed
// back, after what was told since; the limit calls for an end once.
TEST(Transcript, ShowsWhatWasHeldAfterWhatWasToldSince) {
  testing::scratch_dir dir;
  int fd = ::open(dir.file("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  transcript console;
  console.attach(fd);
  console.banner();
  int full = 0;
  // The first heading must not set off the callback; the next two take the held text past the
  // limit. The count must then be 1, not 2, though text goes on arriving.
  console.hold(20, [&] { ++full; });
  console.heading(transcript_heading::beam_grids);
  EXPECT_EQ(full, 0);
  console.heading(transcript_heading::grids_position);
  console.heading(transcript_heading::begin_output);
  EXPECT_EQ(full, 1);
  // Taking the held text also ends the hold: the heading told next reaches the file ahead of it.
  std::string held = console.take_held();
  EXPECT_EQ(held, testing::cat({testing::beam_grids_heading, testing::grids_heading,
                                testing::begin_output}));
  console.heading(transcript_heading::output_filenames);
  console.show_held(std::move(held));
  EXPECT_TRUE(console.finish());
  ::close(fd);
  // Read back only after finish(), from the file itself, so the order checked is the order
  // written: banner, file names, then the three held headings.
  EXPECT_EQ(dir.read("console"), testing::cat({testing::banner_lines, testing::file_names_heading,
                                               testing::beam_grids_heading, testing::grids_heading,
                                               testing::begin_output}));
}

TEST(Transcript, HoldsNothingWhenQuiet) {
  transcript console;
  console.discard();
  // With a limit of 0 the least held text could set off the callback, which fails the test if it
  // runs.
  console.hold(0, [] { ADD_FAILURE() << "a quiet transcript filled up"; });
  console.banner();
  EXPECT_EQ(console.take_held(), "");
  EXPECT_TRUE(console.finish());
  EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace quorlan
