/*
 * Checks how the page's style is filled from a theme: fill_slots() puts values in place of names
 * between at signs, and page_style() returns the finished text. Colours are checked both as hex
 * text and as decimal channels.
 */
#include "diagrams/draw/page_theme.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace quorlan {
namespace {

TEST(PageTheme, FillsNamedSlotsAndLeavesOtherAts) {
  const theme_slot slots[] = {{"ink", "#123456"}, {"width", "720"}, {"ink_rgb", "18,52,86"}};
  struct fill_case {
    std::string text;
    std::string filled;
  };
  // A slot needs a known form of name between two at signs, so @media, which has no closing one,
  // and the capitalised @Ink@ stay as they are.
  const fill_case cases[] = {
      {"", ""},
      {"color:@ink@", "color:#123456"},
      {"@width@px", "720px"},
      {"@ink@@width@", "#123456720"},
      {"rgba(@ink_rgb@,.5)", "rgba(18,52,86,.5)"},
      {"@media print{a{b:c}}", "@media print{a{b:c}}"},
      {"a@@b", "a@@b"},
      {"@ink", "@ink"},
      {"x@", "x@"},
      {"@Ink@", "@Ink@"},
  };
  for (const fill_case& c : cases) EXPECT_EQ(fill_slots(c.text, slots), c.filled) << c.text;
  // A well-formed name without a value throws instead of staying in the style unnoticed.
  EXPECT_THROW(fill_slots("a:@paper@", slots), std::logic_error);
}

TEST(PageTheme, WritesAColoursChannels) {
  // Each pair of hex digits becomes one decimal number: 28 is 40, 30 is 48 and 3c is 60.
  EXPECT_EQ(channels("#28303c"), "40,48,60");
  EXPECT_EQ(channels("#ff0009"), "255,0,9");
}

TEST(PageTheme, GivesThePageStyleEveryValueOfTheTheme) {
  std::string style = page_style();
  // With no slots, any slot left would throw.
  EXPECT_EQ(fill_slots(style, {}), style);
  EXPECT_NE(style.find("grid-template-columns:repeat(2,minmax(0,720px))"), std::string::npos);
  EXPECT_NE(style.find("svg.diagram{font-size:11px;fill:#46505c}"), std::string::npos);
  EXPECT_NE(style.find("background:rgba(40,48,60,.14);border:1px dashed #28303c"),
            std::string::npos);
  EXPECT_EQ(style.back(), '\n');
}

// No curve stands for several cases, so there is no shared colour.
TEST(PageTheme, GivesEachOfTheTenCurvesItsOwnColour) {
  std::set<std::string_view> own;
  // The set drops duplicates, so its size reaches ten only if all the colours differ.
  for (std::size_t slot = 0; slot < 10; ++slot) own.insert(curve_colour(slot));
  EXPECT_EQ(own.size(), 10u);
  EXPECT_EQ(curve_colour(0), "#1f77b4");
  EXPECT_EQ(curve_colour(9), "#393b79");
  EXPECT_THROW(curve_colour(10), std::out_of_range);
}

}  // namespace
}  // namespace quorlan
