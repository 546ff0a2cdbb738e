// Which lines name a load case, and which case governs each force section.
#include "listing/load_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/expected_output.h"

namespace quorlan {
namespace {

// The integer must be plain digits, set off by blanks from the words before it and followed by
// nothing but blanks. The words must match in case and stand alone, so XSUBCASE 3 and PRELOAD CASE
// 3 name nothing.
TEST(NamedLoadCase, TakesTheIntegerThatEndsALineAfterSubcaseOrLoadCase) {
  struct row {
    const char* line;
    std::optional<std::string_view> label;
  };
  const row rows[] = {
      {"     LOAD CASE 3", "3"},
      {"SUBCASE 12", "12"},
      {"1    MODEL    DECEMBER 18, 2026   PAGE 4      SUBCASE 3  \n", "3"},
      {"     LOAD  CASE\t7 \r\n", "7"},  // blanks are spaces, tabs and a carriage return
      {"     SUBCASE 03", "03"},         // the integer as printed
      {"* * * END OF SUBCASE 1 * * *", std::nullopt},
      {"     LOAD CASE 1 (CONTINUED)", std::nullopt},
      {"     LOAD CASE", std::nullopt},
      {"     SUBCASE3", std::nullopt},
      {"     XSUBCASE 3", std::nullopt},
      {"     PRELOAD CASE 3", std::nullopt},
      {"     LOADCASE 3", std::nullopt},
      {"     CASE 3", std::nullopt},
      {"     SUBCASE -3", std::nullopt},
      {"     SUBCASE 3.0", std::nullopt},
      {"     subcase 3", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& each : rows) {
    // Labels are compared as text, so 03 and 3 are different labels.
    EXPECT_EQ(named_load_case(each.line), each.label) << "\"" << each.line << "\"";
  }
}

// A case named on a line waits until the next force title, which makes it the case of that
// section. Lines must therefore be given in listing order.
TEST(LoadCaseTracker, GivesEachSectionTheLastCaseNamedBeforeItsTitle) {
  const std::string title = testing::forces_title_line + "\n";
  load_case_tracker tracker;
  tracker.see("1  HEADER   SUBCASE 10\n", 1);
  tracker.see("     SUBCASE 20\n", 2);
  tracker.see(title, 3);
  ASSERT_TRUE(tracker.names_cases());
  EXPECT_EQ(tracker.section_case()->label, "20");
  EXPECT_EQ(tracker.section_case()->line, 2u);
  // Named after the title: the case of the next section, not of this one.
  tracker.see("     SUBCASE 30\n", 4);
  EXPECT_EQ(tracker.section_case()->label, "20");
  tracker.see("* * * END OF SUBCASE 30 * * *\n", 5);
  tracker.see(title, 6);
  EXPECT_EQ(tracker.section_case()->label, "30");
  EXPECT_EQ(tracker.section_case()->line, 4u);
}

// A title that ends with a case names the case of its own section, so that
// the listing names its cases from its first section on.
TEST(LoadCaseTracker, TakesACaseNamedOnTheTitleLineForItsSection) {
  const std::string title = testing::forces_title_line;
  load_case_tracker tracker;
  tracker.see(title + "      SUBCASE 6\n", 1);
  ASSERT_TRUE(tracker.names_cases());
  EXPECT_EQ(tracker.section_case()->label, "6");
  tracker.see("     SUBCASE 7\n", 2);
  tracker.see(title + "\n", 3);
  EXPECT_EQ(tracker.section_case()->label, "7");
}

TEST(LoadCaseTracker, NamesNoCasesWhenNoneIsNamedBeforeTheFirstForceTitle) {
  const std::string title = testing::forces_title_line + "\n";
  load_case_tracker tracker;
  tracker.see("     LOAD CASE\n", 1);
  tracker.see(title, 2);
  EXPECT_FALSE(tracker.names_cases());
  tracker.see("     SUBCASE 2\n", 3);
  tracker.see(title, 4);
  EXPECT_FALSE(tracker.names_cases());
}

}  // namespace
}  // namespace quorlan
