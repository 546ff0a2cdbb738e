/*
 * Checks how load cases and combinations share one numbering, how the labels in a combination's
 * terms become case numbers, and how ten curve slots are split between the two. Numbers count from
 * 1, with the combinations after the last case, while curve slots count from 0. A look-up that
 * finds no case or slot gives nothing, and number_combination returns its reason as text.
 */
#include "diagrams/compute/case_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlan {
namespace {

TEST(CaseTable, LabelsCasesByNumberOrByTheListingsLabels) {
  load_case_table counted(3, {"ULS"});
  EXPECT_EQ(counted.count(), 4u);
  EXPECT_EQ(counted.label(1), "1");
  EXPECT_EQ(counted.label(3), "3");
  EXPECT_EQ(counted.label(4), "ULS");
  // 0 is no case number, so its label is a dash.
  EXPECT_EQ(counted.label(0), "–");
  EXPECT_TRUE(counted.is_combination(4));
  EXPECT_FALSE(counted.is_combination(3));
  EXPECT_EQ(counted.case_of("2"), 2u);
  EXPECT_FALSE(counted.case_of("ULS"));  // a combination is no case

  // The listing's labels of a database, by number; a number without one stays.
  load_case_table named({"10", "20", "30"}, 12, {"W"});
  EXPECT_EQ(named.file_cases(), 12u);
  EXPECT_EQ(named.label(1), "10");
  EXPECT_EQ(named.label(3), "30");
  EXPECT_EQ(named.label(12), "12");
  EXPECT_EQ(named.label(13), "W");
  EXPECT_EQ(named.case_of("20"), 2u);
  // Case 2 is labelled "20" here, so its bare number does not find it.
  EXPECT_FALSE(named.case_of("2"));
  EXPECT_EQ(named.case_labels().size(), 12u);
}

TEST(CaseTable, FindsTheCasesThatCombinationsName) {
  std::vector<load_combination> combinations = {{"A", {{1, "3"}, {2, "1"}}},
                                                {"B", {{1, "3"}, {1, "20"}, {1, "x"}}}};
  // Without labels a name is read as a number, so "x" drops out; the result is sorted and holds 3
  // once.
  EXPECT_EQ(cases_named(combinations, {}), (std::vector<std::uint32_t>{1, 3, 20}));
  // With labels, "20" is case 2 and "3" is case 3, while "1" matches none.
  EXPECT_EQ(cases_named(combinations, {"10", "20", "3"}), (std::vector<std::uint32_t>{2, 3}));

  load_case_table cases(3, {});
  numbered_combination numbered;
  EXPECT_EQ(number_combination(combinations[0], cases, numbered), "");
  ASSERT_EQ(numbered.terms.size(), 2u);
  EXPECT_EQ(numbered.terms[0].load_case, 3u);
  EXPECT_EQ(numbered.terms[1].factor, 2);
  // The table ends at case 3; "20" comes before "x" in the terms, so it is the one reported.
  EXPECT_EQ(number_combination(combinations[1], cases, numbered),
            "combination 'B' names load case '20', which the results do not hold");
}

// Ten curves: the combinations take the last slots, up to all of them.
TEST(CaseTable, GivesTheCombinationsTheirCurvesFirst) {
  curve_slot_map none(0);
  EXPECT_EQ(none.of_case(1), 0u);
  EXPECT_EQ(none.of_case(10), 9u);
  EXPECT_FALSE(none.of_case(11));
  EXPECT_FALSE(none.of_case(0));
  // Three combinations take slots 7 to 9, which leaves 0 to 6 for cases 1 to 7.
  curve_slot_map three(3);
  EXPECT_EQ(three.of_case(7), 6u);
  EXPECT_FALSE(three.of_case(8));
  EXPECT_EQ(three.of_combination(0), 7u);
  EXPECT_EQ(three.of_combination(2), 9u);
  curve_slot_map twelve(12);
  EXPECT_FALSE(twelve.of_case(1));
  EXPECT_EQ(twelve.of_combination(9), 9u);
  EXPECT_FALSE(twelve.of_combination(10));
}

}  // namespace
}  // namespace quorlan
