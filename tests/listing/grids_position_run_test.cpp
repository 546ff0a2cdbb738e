// The grid stage, end to end: "grids.out" and the console.
#include <gtest/gtest.h>

#include <string>

#include "support/expected_output.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::lines;

const std::string& grid_title = testing::grids_title_line;

// The line "1   page 2" holds no capital E, so it ends the first section's rows, and the scan then
// finds the second title. Rows of both sections go to one file in the order read.
TEST(GridsPositionRun, ContinuesRowsOverSectionsAndPages) {
  testing::scratch_dir dir;
  dir.write("model.lis", lines({
                             "1   page 1",
                             grid_title,
                             "   GRID ID   CP        X            Y            Z",
                             "",
                             "   --------",
                             "       1     0    0.000000E+00 0.000000E+00 0.000000E+00",
                             "     102     0    1.500000E+00 -2.5E-01     1.0E+03",
                             "1   page 2",
                             grid_title,
                             "   GRID ID   CP        X            Y            Z",
                             "",
                             "   --------",
                             "     -7      0    3.0E+00      1.0E-07      -0.0E+00",
                         }));
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  // Each id is written twice, as an integer and as a real. With six decimals 1.0E-07 becomes
  // 0.000000, while -0.0 keeps its sign and becomes -0.000000.
  EXPECT_EQ(dir.read("grids.out"),
            testing::grids_out({{"1", {"1.000000", "0.000000", "0.000000", "0.000000"}},
                                {"102", {"102.000000", "1.500000", "-0.250000", "1000.000000"}},
                                {"-7", {"-7.000000", "3.000000", "0.000000", "-0.000000"}}}));
  const std::string echo = testing::echoed_title(grid_title + "\n");
  // The title is echoed once for each section, hence twice here.
  EXPECT_EQ(run.console, testing::console_of_run("model.lis", {.grids = echo + echo}));
  // Grids that no force line reached have zero envelopes.
  EXPECT_EQ(dir.read("absolute_values.out"),
            lines({" 1 \t 0.00000e+000 \t 0.00000e+000 \t 0.00000e+000 ",
                   " 102 \t 1.50000e+000 \t 0.00000e+000 \t 0.00000e+000 ",
                   " -7 \t 3.00000e+000 \t 0.00000e+000 \t 0.00000e+000 "}));
}

// A line is taken as a row because it holds a capital E, not because its fields parse. The cut-off
// lines here carry an E for that reason, and reading each stops at the first field that is no
// number.
TEST(GridsPositionRun, RowsWithMissingFieldsKeepTheValuesBefore) {
  testing::scratch_dir dir;
  dir.write("model.lis", lines({
                             grid_title, "h", "h", "h",
                             "E not a number",  // id 0, reals 0: nothing read yet
                             "       5     0    1.0E+00 2.0E+00 3.0E+00",
                             "       6     0    4.0E+00 E",  // y and z stay those of grid 5
                             "       7  E",                  // x, y, z stay those of grid 6
                         }));
  EXPECT_EQ(testing::run_on(dir, "model.lis").status, 0);
  EXPECT_EQ(dir.read("grids.out"),
            testing::grids_out({{"0", {"0.000000", "0.000000", "0.000000", "0.000000"}},
                                {"5", {"5.000000", "1.000000", "2.000000", "3.000000"}},
                                {"6", {"6.000000", "4.000000", "2.000000", "3.000000"}},
                                {"7", {"7.000000", "4.000000", "2.000000", "3.000000"}}}));
}

// Once the rows have begun, a second title does not start a section: no heading lines are skipped
// after it, so the line for grid 10 directly below it is read as a row.
TEST(GridsPositionRun, ReadsCrlfListingsAndStopsAtATitleAfterTheLastRow) {
  testing::scratch_dir dir;
  // The title right after the last row holds an E, so it is read as a row:
  // its fields do not parse and it takes the values of the row before.
  dir.write("model.lis", grid_title + "\r\nh\r\nh\r\nh\r\n  9  0  1.0E+00  0.0E+00  0.0E+00\r\n" +
                             grid_title + "\r\n  10 0 2.0E+00 0.0E+00 0.0E+00\r\n");
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  // Grid 9 comes twice, the second time from the title line, which changes neither the id nor the
  // coordinates.
  EXPECT_EQ(dir.read("grids.out"),
            testing::grids_out({{"9", {"9.000000", "1.000000", "0.000000", "0.000000"}},
                                {"9", {"9.000000", "1.000000", "0.000000", "0.000000"}},
                                {"10", {"10.000000", "2.000000", "0.000000", "0.000000"}}}));
  // Only the first title is echoed, and the echo keeps the carriage return of its line.
  EXPECT_EQ(run.console, testing::console_of_run(
                             "model.lis", {.grids = testing::echoed_title(grid_title + "\r\n")}));
}

TEST(GridsPositionRun, FindsASectionAfterMillionsOfLines) {
  testing::scratch_dir dir;
  std::string listing;
  // At 33 bytes a line this is about 66 MB in front of the only title, so the scan must cross many
  // blocks of the reader. The filler has neither the title nor a capital E.
  for (int i = 0; i < 2000000; ++i) listing += "   filler line of a long listing\n";
  listing += lines({grid_title, "h", "h", "h", "  3  0  1.0E+00  2.0E+00  3.0E+00"});
  dir.write("model.lis", listing);
  // The run must come through with status 0, and the one row below shows that the place after the
  // title and its three headings was kept exactly.
  EXPECT_EQ(testing::run_on(dir, "model.lis").status, 0);
  EXPECT_EQ(dir.read("grids.out"),
            testing::grids_out({{"3", {"3.000000", "1.000000", "2.000000", "3.000000"}}}));
}

}  // namespace
}  // namespace quorlan
