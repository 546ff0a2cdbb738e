#include "diagrams/read/envelope_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/diagrams_failure.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

// Grid g at x = g / 4 with envelopes g and -g / 2: values that "%12.5e"
// writes exactly, so that every line reads back as it was made.
std::string grid_lines(std::int32_t grids) {
  std::string text;
  for (std::int32_t grid = 1; grid <= grids; ++grid) {
    append_envelope_line(text, grid, grid * 0.25, grid, -grid * 0.5);
  }
  return text;
}

TEST(EnvelopeFile, ReadsEveryLineInOrderWhateverTheNumberOfParts) {
  executor jobs;
  scratch_dir dir;
  dir.write("absolute_values.out", grid_lines(39999));
  for (std::size_t parts : {0, 1, 2, 3, 7, 16, 100}) {
    SCOPED_TRACE(parts);
    std::vector<envelope_line> lines = read_envelopes(jobs, dir.file("absolute_values.out"), parts);
    ASSERT_EQ(lines.size(), 39999u);
    for (std::int32_t grid = 1; grid <= 39999; ++grid) {
      const envelope_line& line = lines[static_cast<std::size_t>(grid - 1)];
      ASSERT_EQ(line.grid, grid);
      ASSERT_EQ(line.x, grid * 0.25);
      ASSERT_EQ(line.bm1, grid);
      ASSERT_EQ(line.shear1, -grid * 0.5);
    }
  }
}

// Lines laid out by hand, shorter than quorlan writes them, so that the
// room made for the parts' lines does not hold them all, or no room made:
// every line comes all the same.
TEST(EnvelopeFile, PutsThePartsTogetherWhateverTheRoomMade) {
  executor jobs;
  scratch_dir dir;
  std::string text;
  for (std::int32_t grid = 1; grid <= 30000; ++grid) {
    text += std::to_string(grid % 10) + " " + std::to_string(grid % 7) + " 2 -3\n";
  }
  dir.write("absolute_values.out", text);
  for (bool room : {true, false}) {
    for (std::size_t parts : {2, 5, 16}) {
      SCOPED_TRACE(::testing::Message() << parts << " parts, room " << room);
      envelope_reading reading(jobs, dir.file("absolute_values.out"), parts);
      if (room) reading.make_room();
      for (std::size_t i = 0; i < reading.parts(); ++i) reading.read_part(i);
      reading.check();
      std::vector<envelope_line> lines = reading.lines();
      ASSERT_EQ(lines.size(), 30000u);
      for (std::int32_t grid = 1; grid <= 30000; ++grid) {
        const envelope_line& line = lines[static_cast<std::size_t>(grid - 1)];
        ASSERT_EQ(line.grid, grid % 10);
        ASSERT_EQ(line.x, grid % 7);
        ASSERT_EQ(line.bm1, 2);
        ASSERT_EQ(line.shear1, -3);
      }
    }
  }
}

// Two bad lines: the first, in the whole file's numbering, is named.
TEST(EnvelopeFile, NamesTheFirstBadLineOfTheWholeFile) {
  executor jobs;
  scratch_dir dir;
  std::string text = grid_lines(20000);
  std::size_t at = 0;
  for (int line = 1; line < 12345; ++line) at = text.find('\n', at) + 1;
  text.insert(at, "12345 \t not a number\n");
  dir.write("absolute_values.out", text + "another bad line\n");
  for (std::size_t parts : {1, 2, 5, 16}) {
    SCOPED_TRACE(parts);
    try {
      read_envelopes(jobs, dir.file("absolute_values.out"), parts);
      ADD_FAILURE() << "no failure";
    } catch (const diagrams_failure& failure) {
      EXPECT_EQ(failure.message,
                dir.file("absolute_values.out") + ":12345: not a line of absolute_values.out");
    }
  }
}

TEST(EnvelopeFile, ReadsAnEmptyFileAsNoGrids) {
  executor jobs;
  scratch_dir dir;
  dir.write("absolute_values.out", "");
  EXPECT_TRUE(read_envelopes(jobs, dir.file("absolute_values.out"), 4).empty());
}

}  // namespace
}  // namespace quorlan
