// The listing walk that numbers the force rows' lines and shows every line,
// the rows among them, to the load case tracker.
#include "database/row_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/expected_output.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// A listing in a scratch folder, walked from row to row.
class walked_listing {
 public:
  explicit walked_listing(const std::string& text) : text_(text) {
    dir_.write("model.lis", text);
    EXPECT_TRUE(reader_.open(dir_.file("model.lis")));
    lines_.emplace(reader_);
  }
  // The line number of the row that `start` begins.
  std::uint64_t line_of(std::string_view start) {
    return lines_->line_of_row(text_.find(start), cases);
  }

  load_case_tracker cases;

 private:
  std::string text_;
  testing::scratch_dir dir_;
  listing_reader reader_;
  std::optional<row_lines> lines_;
};

TEST(RowLines, NumbersRowsAndFollowsTheCasesNamedBetweenThem) {
  using namespace std::string_literals;
  const std::string title = testing::forces_title_line + "\n";
  const std::string long_line = std::string(3 << 20, 'x') + "\n";  // longer than a block
  const std::string listing =
      "page\n"                   // 1
      "     SUBCASE 7\n" +       // 2
      title +                    // 3
      "h\nh\nh\n"                // 4-6
      "  101  0.0  1.0E+00\n"    // 7
      "       1.0  2.0E+00\n" +  // 8
      long_line +                // 9
      "     LOAD CASE 8\r\n" +   // 10
      "page\0   SUBCASE 9\n"s +  // 11: the NUL hides it
      title +                    // 12
      "  102  0.0  3.0E+00";     // 13, without a line feed
  walked_listing walked(listing);
  EXPECT_EQ(walked.line_of("  101"), 7u);
  ASSERT_TRUE(walked.cases.names_cases());
  EXPECT_EQ(walked.cases.section_case()->label, "7");
  EXPECT_EQ(walked.line_of("       1.0"), 8u);
  EXPECT_EQ(walked.line_of("  102"), 13u);
  EXPECT_EQ(walked.cases.section_case()->label, "8");
  EXPECT_EQ(walked.cases.section_case()->line, 10u);
}

// A page header straight after a table's last row holds a capital E, so it
// is read as a row; the case it names is still that of the next section.
TEST(RowLines, FollowsACaseNamedOnALineReadAsARow) {
  const std::string title = testing::forces_title_line + "\n";
  const std::string listing = "     SUBCASE 7\n" +                          // 1
                              title +                                       // 2
                              "h\nh\nh\n"                                   // 3-5
                              "  101  0.0  1.0E+00\n"                       // 6
                              "1    BEAM MODEL    PAGE 2    SUBCASE 8\n" +  // 7
                              title +                                       // 8
                              "h\nh\nh\n"                                   // 9-11
                              "  102  0.0  3.0E+00\n";                      // 12
  walked_listing walked(listing);
  EXPECT_EQ(walked.line_of("  101"), 6u);
  EXPECT_EQ(walked.cases.section_case()->label, "7");
  EXPECT_EQ(walked.line_of("1    BEAM"), 7u);
  EXPECT_EQ(walked.cases.section_case()->label, "7");
  EXPECT_EQ(walked.line_of("  102"), 12u);
  EXPECT_EQ(walked.cases.section_case()->label, "8");
  EXPECT_EQ(walked.cases.section_case()->line, 7u);
}

}  // namespace
}  // namespace quorlan
