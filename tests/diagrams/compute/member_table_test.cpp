#include "diagrams/compute/member_table.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorlan {
namespace {

// Counted with their ids reserved, the members are filled as without, and
// a line of an element not counted is left out.
TEST(MemberTable, FillsCountedMembersWhoseIdsWereReserved) {
  member_table table;
  table.reserve(3, 20, 23);
  table.count_cases(20, 2);
  table.count_cases(21, 1);
  table.count_cases(23, 1);
  summary_line line{21, 4, element_end::b, {1, 2, 3}, {6, 0, 0, 0, 0, 0}};
  table.fill(line, 1);
  table.fill(summary_line{22, 4, element_end::a, {0, 0, 0}, {7, 0, 0, 0, 0, 0}}, 1);
  table.fill(summary_line{24, 4, element_end::a, {0, 0, 0}, {8, 0, 0, 0, 0, 0}}, 1);
  line.end = element_end::a;
  line.grid = 3;
  table.fill(line, 1);
  ASSERT_EQ(table.members().size(), 3u);
  const member& filled = table.members()[1];
  EXPECT_EQ(filled.element, 21);
  EXPECT_EQ(filled.cases, 1u);
  EXPECT_EQ(filled.a.grid, 3);
  EXPECT_EQ(filled.b.grid, 4);
  EXPECT_EQ(table.forces().value(1, 1, bm1, element_end::b), 6);
  EXPECT_EQ(table.members()[0].element, 0);  // not yet filled
  EXPECT_EQ(table.forces().value(2, 1, bm1, element_end::a), 0);
}

}  // namespace
}  // namespace quorlan
