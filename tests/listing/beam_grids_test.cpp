// The beam element stage: the table and its "key" lines.
#include "listing/beam_grids.h"

#include <gtest/gtest.h>

#include <string>

#include "support/expected_output.h"
#include "support/stage_fixture.h"

namespace quorlan {
namespace {

using testing::lines;

const std::string& beams = testing::beams_title_line;
const std::string beams_echo = testing::echoed_title(beams + "\n");

TEST(BeamGrids, ListsEveryElementOnTheConsoleAndInKeyOut) {
  testing::stage_fixture run(lines({
      beams, "h", "h", "h", "   101   10   1   2   ELEM", "   102   10   2   3   ELEM", "",
      "1 page 2", beams, "h", "h", "h",
      "   101   10   7   8   ELEM",  // defined again: a row of its own, and the last wins
      "   103   E",                  // the end grids stay those of the row before
      "   E",                        // the id too
  }));
  run.beam_grids();
  const std::string first_keys = testing::key_line(1, 101, 1, 2) + testing::key_line(2, 102, 2, 3);
  const std::string second_keys = testing::key_line(3, 101, 7, 8) +
                                  testing::key_line(4, 103, 7, 8) + testing::key_line(5, 103, 7, 8);
  const std::string keys = first_keys + second_keys;
  EXPECT_EQ(run.state.console.text(), testing::cat({testing::beam_grids_heading, beams_echo,
                                                    first_keys, beams_echo, second_keys}));
  run.state.output(output_slot::key).flush();
  EXPECT_EQ(run.dir.read("key.out"), keys);
  EXPECT_EQ(run.state.elements.size(), 5u);
  ASSERT_NE(run.state.elements.find(101), nullptr);
  EXPECT_EQ(run.state.elements.find(101)->end_a_grid, 7);
  EXPECT_EQ(run.state.elements.find(102)->end_b_grid, 3);
  EXPECT_EQ(run.state.elements.find(104), nullptr);
}

TEST(BeamGrids, IsEmptyWithoutADefinitionSection) {
  testing::stage_fixture run(lines({"no model here", "E"}));
  run.beam_grids();
  EXPECT_EQ(run.state.console.text(), testing::beam_grids_heading);
  EXPECT_EQ(run.state.elements.size(), 0u);
}

}  // namespace
}  // namespace quorlan
