// The whole run, end to end, with every result file written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/element_model.h"
#include "support/expected_output.h"
#include "support/processor_runs.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::lines;

const std::string& forces = testing::forces_title_line;
const std::string& beams = testing::beams_title_line;
const std::string& grids = testing::grids_title_line;

// Grids 1, 2 and 3 at x = 0, 2 and 5; element 101 joins 1 and 2, 102 joins 2 and 3.
std::string model() {
  return lines({grids, "h", "h", "h", "  1  0  0.0E+00  0.0E+00  0.0E+00",
                "  2  0  2.0E+00  0.0E+00  0.0E+00", "  3  0  5.0E+00  1.0E+00  0.0E+00", "", beams,
                "h", "h", "h", "  101  10  1  2  E", "  102  10  2  3  E", ""});
}

std::string force_section(std::initializer_list<std::string_view> rows) {
  return lines({forces, "h", "h", "h"}) + lines(rows) + "\n";
}

const std::string_view pair_101[] = {
    "  101  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00",
    "       1.0   3.0E+01 -1.0E+00  1.0E+01  2.5E+00  3.5E+00  4.5E+00"};

const std::string line_101_a =
    " -5.0000e+001  1.0000e+000  1.0000e+001  2.0000e+000  3.0000e+000  4.0000e+000\n";
const std::string line_101_b =
    "  3.0000e+001 -1.0000e+000  1.0000e+001  2.5000e+000  3.5000e+000  4.5000e+000\n";
const std::string summary_101_a =
    "101 \t 1 \t  0.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t -5.0000e+001 \t  1.0000e+000 \t "
    " 1.0000e+001 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000  \n";
const std::string summary_101_b =
    "101 \t 2 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t  3.0000e+001 \t -1.0000e+000 \t "
    " 1.0000e+001 \t  2.5000e+000 \t  3.5000e+000 \t  4.5000e+000\n";

const std::string forces_echo = testing::echoed_title(forces + "\n");

// The runs that must give the same bytes on every processor and on one.
using ForcePassRunOnProcessors = testing::processor_runs;
INSTANTIATE_TEST_SUITE_P(, ForcePassRunOnProcessors, ::testing::ValuesIn(testing::every_and_one),
                         testing::processors_name);

TEST(ForcePassRun, WritesEveryFileForOneElement) {
  testing::scratch_dir dir;
  dir.write("model.lis", model() + force_section({pair_101[0], pair_101[1]}));
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, testing::console_of_run(
                             "model.lis", {.census = forces_echo + testing::census_lines({101}),
                                           .file_names = testing::element_file_lines({101}),
                                           .beam_grids = testing::echoed_title(beams + "\n") +
                                                         testing::key_line(1, 101, 1, 2) +
                                                         testing::key_line(2, 102, 2, 3),
                                           .grids = testing::echoed_title(grids + "\n"),
                                           .forces = forces_echo}));
  testing::expect_files(
      dir, {
               {"101.bfa", line_101_a},
               {"101.bfb", line_101_b},
               {"beam_summary.out", summary_101_a + summary_101_b},
               {"BM1.out", " 0.0000e+000 \t -5.0000e+001 \n 2.0000e+000 \t  3.0000e+001 \n"},
               {"BM2.out", " 0.0000e+000 \t  1.0000e+000 \n 2.0000e+000 \t -1.0000e+000 \n"},
               {"shear1.out", " 0.0000e+000 \t  1.0000e+001 \n 2.0000e+000 \t  1.0000e+001 \n"},
               {"shear2.out", " 0.0000e+000 \t  2.0000e+000 \n 2.0000e+000 \t  2.5000e+000 \n"},
               {"absolute_values.out",
                " 1 \t 0.00000e+000 \t 5.00000e+001 \t 1.00000e+001 \n"
                " 2 \t 2.00000e+000 \t 3.00000e+001 \t 1.00000e+001 \n"
                " 3 \t 5.00000e+000 \t 0.00000e+000 \t 0.00000e+000 \n"},
           });
}

TEST(ForcePassRun, SharedGridsAndSecondSectionsAddToTheSameFiles) {
  testing::scratch_dir dir;
  dir.write(
      "model.lis",
      model() +
          force_section({pair_101[0], pair_101[1],
                         // fewer numbers than the format: the rest from the line before
                         "  102  0.0   3.0E+01 -2.0E+00",
                         "       1.0  -8.0E+01 -3.0E+00 -2.0E+01  5.0E+00  6.0E+00  7.0E+00"}) +
          force_section({"  101  0.0  -6.0E+01  0.0E+00  1.0E+00  0.0E+00  0.0E+00  0.0E+00",
                         // an end-A line, then a line without E: the rows end
                         "       1.0   9.9  9.9  9.9", "  102  0.0  1.0E+00", "      1.0 E"}));
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  testing::expect_files(
      dir,
      {
          {"101.bfa",
           line_101_a +
               " -6.0000e+001  0.0000e+000  1.0000e+000  0.0000e+000  0.0000e+000  0.0000e+000\n"},
          {"101.bfb", line_101_b},
          {"102.bfa",
           "  3.0000e+001 -2.0000e+000  1.0000e+001  2.5000e+000  3.5000e+000  4.5000e+000\n"},
          {"102.bfb",
           " -8.0000e+001 -3.0000e+000 -2.0000e+001  5.0000e+000  6.0000e+000  7.0000e+000\n"},
          // Grid 2 is end B of 101 and end A of 102: its x twice in a row.
          {"BM1.out",
           " 0.0000e+000 \t -5.0000e+001 \n 2.0000e+000 \t  3.0000e+001 \n"
           " 2.0000e+000 \t  3.0000e+001 \n 5.0000e+000 \t -8.0000e+001 \n"
           " 0.0000e+000 \t -6.0000e+001 \n"},
          {"beam_summary.out",
           summary_101_a + summary_101_b +
               "102 \t 2 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  3.0000e+001 \t "
               "-2.0000e+000 \t  1.0000e+001 \t  2.5000e+000 \t  3.5000e+000 \t  4.5000e+000  \n"
               "102 \t 3 \t  5.0000e+000 \t  1.0000e+000 \t  0.0000e+000\t -8.0000e+001 \t "
               "-3.0000e+000 \t -2.0000e+001 \t  5.0000e+000 \t  6.0000e+000 \t  7.0000e+000\n"
               "101 \t 1 \t  0.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t -6.0000e+001 \t  "
               "0.0000e+000 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  0.0000e+000  \n"},
          {"absolute_values.out",
           " 1 \t 0.00000e+000 \t 6.00000e+001 \t 1.00000e+001 \n"
           " 2 \t 2.00000e+000 \t 3.00000e+001 \t 1.00000e+001 \n"
           " 3 \t 5.00000e+000 \t 8.00000e+001 \t 2.00000e+001 \n"},
      });
}

TEST(ForcePassRun, StopsAtAGridOrElementThatTheModelLacks) {
  struct row {
    const char* name;
    std::string listing;
    std::string message;
    std::string element_file;  // 101.bfa: the failing line is in it for a missing grid
  };
  const row rows[] = {
      {"no grid section",
       lines({beams, "h", "h", "h", "  101  10  1  2  E", ""}) +
           force_section({pair_101[0], pair_101[1]}),
       testing::not_found("grid", "1"), line_101_a},
      {"an element no definition names",
       model() + force_section({"  999  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00",
                                pair_101[1]}),
       testing::not_found("element", "999"), ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", r.listing);
    testing::run_result run = testing::run_on(dir, "model.lis");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.console.ends_with(r.message)) << run.console;
    EXPECT_NE(run.console.find(testing::cat({testing::begin_output, forces_echo, r.message})),
              std::string::npos);
    EXPECT_EQ(dir.read("beam_summary.out"), "");
    EXPECT_EQ(dir.read("BM1.out"), "");
    if (dir.exists("101.bfa")) {
      EXPECT_EQ(dir.read("101.bfa"), r.element_file);
    }
  }
}

TEST(ForcePassRun, UsesEveryDefinitionAndTheLastOfEach) {
  testing::scratch_dir dir;
  // Element 101 is defined three times; only the census of one element is
  // taken, but every definition is searched and the last one wins.
  dir.write("model.lis",
            lines({grids, "h", "h", "h", "  1  0  0.0E+00  0.0E+00  0.0E+00",
                   "  2  0  2.0E+00  0.0E+00  0.0E+00", "", beams, "h", "h", "h",
                   "  101  10  3  3  E", "  7  10  3  3  E", "  101  10  2  1  E", ""}) +
                force_section({pair_101[0], pair_101[1]}));
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("BM1.out"), " 2.0000e+000 \t -5.0000e+001 \n 0.0000e+000 \t  3.0000e+001 \n");
}

TEST(ForcePassRun, GivesAnElementWithoutCensusItsOwnFiles) {
  testing::scratch_dir dir;
  // The census stops at the "x" line (its reads run across lines and find no
  // number there), so it records no element; the force pass reads the "x"
  // line as end B of 101 and goes on with 102.
  dir.write("model.lis",
            model() + force_section(
                          {pair_101[0], "   x  1.0  3.0E+01", pair_101[0],
                           "       1.0   3.0E+01 -1.0E+00  1.0E+01  2.5E+00  3.5E+00  4.5E+00"}));
  std::string text = dir.read("model.lis");
  text.replace(text.rfind("  101  0.0"), 5, "  102");
  dir.write("model.lis", text);
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(
      run.console.find(testing::cat({testing::census_heading, forces_echo,
                                     testing::file_names_heading, testing::beam_grids_heading})),
      std::string::npos);
  testing::expect_files(dir, {
                                 {"101.bfa", line_101_a},
                                 {"101.bfb", line_101_a},  // nothing parsed: end A's values stay
                                 {"102.bfa", line_101_a},
                                 {"102.bfb", line_101_b},
                             });
}

TEST_P(ForcePassRunOnProcessors, StopsAtAnElementWhoseFilesCannotBeCreated) {
  testing::scratch_dir dir;
  // As above, the census records no element; 102's files are created
  // when its end-A row comes, and 102.bfa cannot be. The pair of 101
  // after it is not written either.
  dir.write("model.lis", model() + force_section({pair_101[0], "   x  1.0  3.0E+01", pair_101[0],
                                                  pair_101[1], pair_101[0], pair_101[1]}));
  std::string text = dir.read("model.lis");
  std::size_t second_pair = text.find("  101  0.0", text.find("   x"));
  text.replace(second_pair, 5, "  102");
  dir.write("model.lis", text);
  ASSERT_EQ(::mkdir(dir.file("102.bfa").c_str(), 0755), 0);
  testing::run_result run = run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(
      testing::cat({testing::begin_output, forces_echo, testing::failed_to_open("102.bfa")})));
  testing::expect_files(
      dir,
      {
          {"beam_summary.out",
           summary_101_a +
               "101 \t 2 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t -5.0000e+001 \t "
               " 1.0000e+000 \t  1.0000e+001 \t  2.0000e+000 \t  3.0000e+000 \t  4.0000e+000\n"},
          {"BM1.out", " 0.0000e+000 \t -5.0000e+001 \n 2.0000e+000 \t -5.0000e+001 \n"},
          {"101.bfa", line_101_a},
          {"101.bfb", line_101_a},
      });
  EXPECT_FALSE(dir.exists("102.bfb"));
}

TEST(ForcePassRun, ReportsOutputThatCouldNotBeWritten) {
  for (const char* name : {"BM1.out", "101.bfb"}) {
    SCOPED_TRACE(name);
    testing::scratch_dir dir;
    dir.write("model.lis", model() + force_section({pair_101[0], pair_101[1]}));
    ASSERT_EQ(::symlink("/dev/full", dir.file(name).c_str()), 0);
    testing::run_result run = testing::run_on(dir, "model.lis");
    EXPECT_EQ(run.status, 1);
    // The failure is found when the files are closed, after the closing listing.
    std::string tail = testing::console_end() + testing::failed_to_write(name);
    EXPECT_TRUE(run.console.ends_with(tail)) << run.console;
  }
}

using testing::many_elements;
using testing::many_end_a;
using testing::many_end_b;
using testing::many_partial_end_a;

// Large listings are written by worker threads in batches; on one processor
// or many, the bytes must be the same.
TEST_P(ForcePassRunOnProcessors, HandlesTenThousandElementsWithinTheOpenFileLimit) {
  testing::scratch_dir dir;
  dir.write("model.lis", many_elements(10000, 4000, 4999));
  testing::run_result run = run_on(dir, "model.lis", 1024);
  EXPECT_EQ(run.status, 0);
  for (int e : {1, 3999, 4000, 4500, 4999, 5000, 10000}) {
    SCOPED_TRACE(e);
    std::string name = std::to_string(e);
    EXPECT_EQ(dir.read(testing::cat({name, ".bfa"})),
              e >= 4000 && e <= 4999 ? many_partial_end_a : many_end_a);
    EXPECT_EQ(dir.read(testing::cat({name, ".bfb"})), many_end_b);
  }
  std::string summary = dir.read("beam_summary.out");
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 20000);
  EXPECT_TRUE(summary.ends_with(
      "10000 \t 10001 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t -1.0000e+000 \t "
      " 2.0000e+000 \t  3.0000e+000 \t  7.0000e+000 \t  8.0000e+000 \t  9.0000e+000\n"));
}

// Element files are written on several threads; the failure named is still
// the first element file in census order.
TEST(ForcePassRun, NamesTheFirstElementFileThatCouldNotBeWritten) {
  testing::scratch_dir dir;
  dir.write("model.lis", many_elements(5000, 0, 0));
  for (const char* name : {"4900.bfb", "1500.bfb", "3000.bfa"}) {
    ASSERT_EQ(::symlink("/dev/full", dir.file(name).c_str()), 0);
  }
  testing::run_result run = testing::run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(
      testing::cat({testing::console_end(), testing::failed_to_write("1500.bfb")})));
  EXPECT_EQ(dir.read("1499.bfb"), many_end_b);
  EXPECT_EQ(dir.read("4999.bfa"), many_end_a);
}

TEST_P(ForcePassRunOnProcessors, WritesElementFilesInRoundsThroughALongListing) {
  // 110 load cases of 2,000 elements: 35 MB of element lines, more than a
  // round gathers, so rounds run while lines are gathered, on a thread of
  // their own or on the one processor.
  constexpr int load_cases = 110;
  std::string listing = testing::many_elements_in_cases(2000, load_cases);
  std::string end_a, end_b;
  for (int i = 0; i < load_cases; ++i) {
    end_a += many_end_a;
    end_b += many_end_b;
  }
  testing::scratch_dir dir;
  dir.write("model.lis", listing);
  ASSERT_EQ(::symlink("/dev/full", dir.file("1500.bfb").c_str()), 0);
  testing::run_result run = run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(
      testing::cat({testing::console_end(), testing::failed_to_write("1500.bfb")})));
  for (const char* name : {"1", "1499", "1500", "2000"}) {
    EXPECT_EQ(dir.read(testing::cat({name, ".bfa"})), end_a) << name;
  }
  EXPECT_EQ(dir.read("1499.bfb"), end_b);
  EXPECT_EQ(dir.read("2000.bfb"), end_b);
}

TEST_P(ForcePassRunOnProcessors, KeepsEverythingBeforeAFailureDeepInALargeListing) {
  testing::scratch_dir dir;
  // Grid 9001 is missing: end B of element 9000 fails.
  dir.write("model.lis", many_elements(10000, 0, 0, 9001));
  testing::run_result run = run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(
      // The end of the grid title's echo, then the force pass.
      testing::cat(
          {" \n", testing::begin_output, forces_echo, testing::not_found("grid", "9001")})));
  std::string summary = dir.read("beam_summary.out");
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 2 * 8999 + 1);
  EXPECT_TRUE(summary.ends_with(
      "9000 \t 9000 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  1.0000e+000 \t "
      " 2.0000e+000 \t  3.0000e+000 \t  4.0000e+000 \t  5.0000e+000 \t  6.0000e+000  \n"));
  EXPECT_EQ(dir.read("9000.bfb"), many_end_b);  // written before the grid was looked up
  EXPECT_EQ(dir.read("9001.bfa"), "");
  EXPECT_EQ(dir.read("absolute_values.out"), "");
}

}  // namespace
}  // namespace quorlan
