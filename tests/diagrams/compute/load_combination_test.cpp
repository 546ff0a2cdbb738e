/*
 * Checks how load combinations are read from text such as ULS1=1.35*1+1.5*2, one at a time or as
 * the lines of a file, and how their names are checked against each other and the load cases.
 * Parsing fills the argument passed in and returns a message, empty on success, so the tests
 * assert on that string before they look at the result. Messages are compared word for word, so a
 * change of wording has to be made here too.
 */
#include "diagrams/compute/load_combination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlan {
namespace {

// A minus between terms ends up in the sign of the factor after it: 1 * 1 - 0.5 * 3 gives the
// factors 1 and -0.5.
TEST(LoadCombination, ReadsSumsOfFactorTimesCase) {
  struct row {
    std::string text;
    std::string name;
    std::vector<combination_term> terms;
  };
  const std::vector<row> rows = {
      {"ULS1=1.35*1+1.5*2", "ULS1", {{1.35, "1"}, {1.5, "2"}}},
      {" SLS.a = 1 * 1 - 0.5 * 3 ", "SLS.a", {{1, "1"}, {-0.5, "3"}}},
      {"W-2=-1*12", "W-2", {{-1, "12"}}},
      {"E=1e-3*1+.5*2+2.*3", "E", {{1e-3, "1"}, {0.5, "2"}, {2, "3"}}},
      {"x=1E+2*dead_load", "x", {{100, "dead_load"}}},
      {"tab\t=\t2*1", "tab", {{2, "1"}}},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.text);
    load_combination combination;
    ASSERT_EQ(parse_combination(each.text, combination), "");
    EXPECT_EQ(combination.name, each.name);
    ASSERT_EQ(combination.terms.size(), each.terms.size());
    for (std::size_t t = 0; t < each.terms.size(); ++t) {
      // Compared exactly: the factor has to be the same double the compiler makes of the literal.
      EXPECT_EQ(combination.terms[t].factor, each.terms[t].factor);
      EXPECT_EQ(combination.terms[t].case_label, each.terms[t].case_label);
    }
  }
}

TEST(LoadCombination, SaysWhatIsWrongWithABadOne) {
  struct row {
    std::string text;
    std::string reason;
  };
  // The name ends at the first '=', so a second one is a stray character among the terms. 2e-324
  // is less than half the smallest double above zero, about 4.94e-324, and would round to zero.
  const std::vector<row> rows = {
      {"ULS1", "NAME=EXPR expected"},
      {"=1*1", "bad name ''"},
      {"a b=1*1", "bad name 'a b'"},
      {"-a=1*1", "bad name '-a'"},
      {"U=", "no terms after '='"},
      {"U= ", "no terms after '='"},
      {"U=x*1", "bad factor 'x'"},
      {"U=1..2*1", "bad factor '1..2'"},
      {"U=1e999*1", "factor '1e999' lies beyond what a double holds"},
      {"U=1e-400*1", "factor '1e-400' lies beyond what a double holds"},
      {"U=2e-324*1", "factor '2e-324' lies beyond what a double holds"},
      {"U=inf*1", "bad factor 'inf'"},
      {"U=+1*1", "a factor expected before '+1*1'"},
      {"U=1.35", "'*' expected after the factor '1.35'"},
      {"U=1.35 1", "'*' expected after the factor '1.35'"},
      {"U=1.35*", "a load case expected after '*' before ''"},
      {"U=1.35*-1", "a load case expected after '*' before '-1'"},
      {"U=1*1 2*2", "'+' or '-' expected before '2*2'"},
      {"U=1*1+", "a factor expected before ''"},
      {"U=1*1+1*1", "load case '1' named twice"},
      {"U=1*1=2", "'+' or '-' expected before '=2'"},
      {"U=1*1,2*2", "'+' or '-' expected before ',2*2'"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.text);
    load_combination combination;
    EXPECT_EQ(parse_combination(each.text, combination),
              "bad combination '" + each.text + "': " + each.reason);
  }
}

TEST(LoadCombination, ReadsAFileOfThemWithCommentsAndBlankLines) {
  std::vector<load_combination> combinations;
  // A '#' cuts off the rest of its line, and a '\r' before the line's end counts as blank, so the
  // third and fourth lines give no combination.
  ASSERT_EQ(parse_combination_lines("# ultimate\nULS1=1.35*1+1.5*2  # dead and live\n\n \t\r\n"
                                    "SLS=1*1+1*2\r\n",
                                    combinations),
            "");
  ASSERT_EQ(combinations.size(), 2u);
  EXPECT_EQ(combinations[0].name, "ULS1");
  EXPECT_EQ(combinations[0].terms.size(), 2u);
  EXPECT_EQ(combinations[1].name, "SLS");
  EXPECT_EQ(combinations[1].terms[1].case_label, "2");

  std::vector<load_combination> bad;
  EXPECT_EQ(parse_combination_lines("A=1*1\n\n# note\nB=1*\n", bad),
            "4: bad combination 'B=1*': a load case expected after '*' before ''");
}

TEST(LoadCombination, RefusesANameUsedTwiceOrNamedAsACase) {
  auto named = [](std::vector<std::string> names) {
    std::vector<load_combination> combinations;
    // The terms are alike throughout, so only the names can make a difference.
    for (std::string& name : names) combinations.push_back({name, {{1, "1"}}});
    return combinations;
  };
  EXPECT_EQ(check_combination_names(named({"A", "B"}), {"1", "2"}), "");
  EXPECT_EQ(check_combination_names(named({"A", "B", "A"}), {}), "combination 'A' given twice");
  EXPECT_EQ(check_combination_names(named({"A", "2"}), {"1", "2"}),
            "combination '2' is named as a load case");
}

}  // namespace
}  // namespace quorlan
