/*
 * Checks the helpers that build page text: one appends text with its markup characters escaped,
 * the others string texts and numbers together.
 */
#include "diagrams/draw/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlan {
namespace {

TEST(PageText, EscapesWhatHtmlReadsAsMarkup) {
  struct escape_case {
    std::string text;
    std::string written;
  };
  // Text that already looks escaped is escaped again, so that a reader sees it just as it was
  // given.
  const escape_case cases[] = {
      {"", ""},
      {"results/run 42", "results/run 42"},
      {"a&b", "a&amp;b"},
      {"<script>", "&lt;script&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"&amp;", "&amp;amp;"},
      {"it's", "it's"},
      {"x (×10³) · –", "x (×10³) · –"},
      {"\"<&>\"", "&quot;&lt;&amp;&gt;&quot;"},
  };
  for (const escape_case& c : cases) {
    std::string page = "<td>";
    append_escaped(page, c.text);
    EXPECT_EQ(page, "<td>" + c.written) << c.text;
  }
}

TEST(PageText, JoinsTextsIntegersAndShortReals) {
  EXPECT_EQ(joined("load case ", 3, "–", 12u), "load case 3–12");
  EXPECT_EQ(joined(-7L, " ", 2.5, " ", 112.5, " ", -60.0), "-7 2.5 112.5 -60");
  // Reals are rounded to five significant digits, so 1234567 turns to exponent form while 112.5
  // above stays whole.
  EXPECT_EQ(joined(1234567.0, ";", 0.000123456), "1.2346e+06;0.00012346");
  std::string out = "M";
  append_all(out, 84, " ", 119);
  EXPECT_EQ(out, "M84 119");
}

}  // namespace
}  // namespace quorlan
