#include "diagrams/compute/beam_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_members.h"

namespace quorlan {
namespace {

using testing::make_member;
using testing::position3;

// A line as "element+ element- ..." (- for a member run from B to A) and
// its length.
std::string spelled(const beam_line& line, const std::vector<member>& members) {
  std::string text;
  for (const line_member& each : line.members) {
    if (!text.empty()) text += ' ';
    text += std::to_string(members[each.member].element) + (each.reversed ? "-" : "+");
  }
  return text;
}

std::vector<std::string> spelled(const std::vector<member>& members) {
  std::vector<std::string> out;
  for (const beam_line& line : find_beam_lines(members)) out.push_back(spelled(line, members));
  return out;
}

TEST(BeamLines, ChainsStraightMembersEndToEnd) {
  // 1 -(11)- 2 -(12, drawn from 3 to 2)- 3 -(13)- 4 along x, given out of order.
  std::vector<member> members = {
      make_member(12, 3, {5, 0, 0}, 2, {2, 0, 0}),
      make_member(11, 1, {0, 0, 0}, 2, {2, 0, 0}),
      make_member(13, 3, {5, 0, 0}, 4, {9, 0, 0}),
  };
  std::vector<beam_line> lines = find_beam_lines(members);
  ASSERT_EQ(lines.size(), 1u);
  // Walked from its first member's end A outwards: 12 runs from 3 to 2, so
  // the line runs from 4 to 1.
  EXPECT_EQ(spelled(lines[0], members), "13- 12+ 11-");
  EXPECT_DOUBLE_EQ(lines[0].length, 9);
  EXPECT_DOUBLE_EQ(lines[0].members[0].start, 0);
  EXPECT_DOUBLE_EQ(lines[0].members[0].length, 4);
  EXPECT_DOUBLE_EQ(lines[0].members[1].start, 4);
  EXPECT_DOUBLE_EQ(lines[0].members[1].length, 3);
  EXPECT_DOUBLE_EQ(lines[0].members[2].start, 7);
}

TEST(BeamLines, EndsALineAtAKinkAndWithinTheTolerance) {
  struct row {
    const char* what;
    position3 third_end;  // member 2 runs from grid 2 at (1, 0, 0) there
    std::vector<std::string> expected;
  };
  const std::vector<row> rows = {
      {"straight on", {3, 0, 0}, {"1+ 2+"}},
      {"a right angle", {1, 0, 1}, {"1+", "2+"}},
      {"bent by 1e-4 (within 1e-3)", {3, 0, 2e-4}, {"1+ 2+"}},
      {"bent by 1e-2, the longer line first", {3, 0, 2e-2}, {"2+", "1+"}},
      {"turned back onto itself", {0, 0, 0}, {"1+", "2+"}},
  };
  for (const row& each : rows) {
    std::vector<member> members = {make_member(1, 1, {0, 0, 0}, 2, {1, 0, 0}),
                                   make_member(2, 2, {1, 0, 0}, 3, each.third_end)};
    std::vector<std::string> lines = spelled(members);
    // Of equal lengths the lines keep the order of their members.
    EXPECT_EQ(lines, each.expected) << each.what;
  }
}

// Each bend of a gentle arc is within the tolerance, but the bends add up:
// a line ends where a member has turned beyond it from the line's first.
TEST(BeamLines, EndsALineThatBendsLittleByLittle) {
  std::vector<member> members;
  position3 at = {0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    double angle = 0.0008 * k;  // a sine of 0.0008 at each grid
    position3 next = {at[0] + std::cos(angle), 0, at[2] + std::sin(angle)};
    members.push_back(make_member(k + 1, k + 1, at, k + 2, next));
    at = next;
  }
  EXPECT_EQ(spelled(members), (std::vector<std::string>{"1+ 2+", "3+ 4+", "5+"}));
}

TEST(BeamLines, GoesStraightThroughAJointAndStopsAtABranch) {
  // A beam 1-2-3 with a column 4-2 under grid 2: the beam goes on through.
  std::vector<member> joint = {make_member(1, 1, {0, 0, 0}, 2, {2, 0, 0}),
                               make_member(2, 4, {2, 0, -3}, 2, {2, 0, 0}),
                               make_member(3, 2, {2, 0, 0}, 3, {4, 0, 0})};
  EXPECT_EQ(spelled(joint), (std::vector<std::string>{"1+ 3+", "2+"}));
  // Two members go on straight from grid 2 (one over the other): no join.
  std::vector<member> branch = {make_member(1, 1, {0, 0, 0}, 2, {2, 0, 0}),
                                make_member(2, 2, {2, 0, 0}, 3, {4, 0, 0}),
                                make_member(3, 2, {2, 0, 0}, 5, {3, 0, 0})};
  EXPECT_EQ(spelled(branch), (std::vector<std::string>{"1+", "2+", "3+"}));
  // A member of no length, and one without its end B, join nothing.
  std::vector<member> odd = {make_member(1, 1, {0, 0, 0}, 2, {2, 0, 0}),
                             make_member(2, 2, {2, 0, 0}, 3, {2, 0, 0}),
                             make_member(3, 2, {2, 0, 0}, 4, {4, 0, 0})};
  odd.push_back(make_member(4, 4, {4, 0, 0}, 5, {6, 0, 0}));
  odd.back().has_b = false;
  EXPECT_EQ(spelled(odd), (std::vector<std::string>{"1+ 3+"}));
}

// A member of no length (a link, a spring) between two that go on straight
// from each other is on their line, at its distance: the line's diagrams
// jump there. Where the link is not alone, the line ends.
TEST(BeamLines, GoesOnThroughAMemberOfNoLength) {
  struct row {
    const char* what;
    std::vector<member> extra;
    std::vector<std::string> expected;
  };
  const std::vector<row> rows = {
      {"the link alone", {}, {"1+ 2+ 3+"}},
      {"drawn from grid 3 to 2", {}, {"1+ 2- 3+"}},
      {"a second link at grid 2", {make_member(5, 2, {4, 0, 0}, 6, {4, 0, 0})}, {"1+", "3+"}},
      {"a second member arriving along the line at grid 2",
       {make_member(5, 5, {2, 0, 0}, 2, {4, 0, 0})},
       {"1+", "3+", "5+"}},
      {"a member back along the line at grid 3",
       {make_member(5, 3, {4, 0, 0}, 6, {2, 0, 0})},
       {"5- 3+", "1+"}},
      {"a column under grid 3 as well",
       {make_member(5, 7, {4, 0, -3}, 3, {4, 0, 0})},
       {"1+ 2+ 3+", "5+"}},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.what);
    bool reversed = each.what == std::string("drawn from grid 3 to 2");
    std::vector<member> members = {make_member(1, 1, {0, 0, 0}, 2, {4, 0, 0}),
                                   reversed ? make_member(2, 3, {4, 0, 0}, 2, {4, 0, 0})
                                            : make_member(2, 2, {4, 0, 0}, 3, {4, 0, 0}),
                                   make_member(3, 3, {4, 0, 0}, 4, {8, 0, 0})};
    members.insert(members.end(), each.extra.begin(), each.extra.end());
    EXPECT_EQ(spelled(members), each.expected);
  }
  std::vector<member> linked = {make_member(1, 1, {0, 0, 0}, 2, {4, 0, 0}),
                                make_member(2, 2, {4, 0, 0}, 3, {4, 0, 0}),
                                make_member(3, 3, {4, 0, 0}, 4, {8, 0, 0})};
  std::vector<beam_line> lines = find_beam_lines(linked);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].length, 8);
  EXPECT_DOUBLE_EQ(lines[0].members[1].start, 4);
  EXPECT_DOUBLE_EQ(lines[0].members[1].length, 0);
  EXPECT_DOUBLE_EQ(lines[0].members[2].start, 4);
}

TEST(BeamLines, FindsTheLinesOfAPlaneFrameLongestFirst) {
  std::vector<member> frame = testing::two_by_two_frame();
  std::vector<beam_line> lines = find_beam_lines(frame);
  std::vector<std::string> expected = {"201+ 202+", "203+ 204+", "101+ 104+", "102+ 105+",
                                       "103+ 106+"};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(spelled(lines[i], frame), expected[i]);
    EXPECT_DOUBLE_EQ(lines[i].length, i < 2 ? 8 : 6);
  }
}

}  // namespace
}  // namespace quorlan
