// The run driver, end to end: the dialogue, the fixed files and their failures.
#include "quorlan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/expected_output.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// A listing in which no pass finds a title still ends with status 0: the console shows the
// headings with nothing under them, and each fixed output reads as empty.
TEST(RunDriver, RunsEveryStageOnAListingWithoutSections) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "no tables here\nE but no title either\n");
  testing::run_result run = testing::run_on(dir, "plain.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, testing::console_of_run("plain.lis"));
  for (std::string_view name : testing::fixed_outputs) EXPECT_EQ(dir.read(name), "") << name;
}

TEST(RunDriver, ReportsAListingThatCannotBeOpened) {
  struct row {
    const char* name;
    std::string input;
    std::string name_read;  // what the failure names
  };
  // Nothing typed means an empty name, so the third failure line carries no name between its colon
  // and its closing blank.
  const row rows[] = {
      {"missing", "missing.lis\n", "missing.lis"},
      {"a directory", "folder\n", "folder"},
      {"empty standard input", "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    // Each row gets a fresh directory with the folder in it, so an output found below can only
    // come from that row's own run.
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    testing::run_result run = testing::run_in(dir, {r.input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, testing::console_banner() + testing::failed_to_open(r.name_read));
    // A listing that cannot be opened leaves the results of an earlier run alone.
    for (std::string_view name : testing::fixed_outputs) EXPECT_FALSE(dir.exists(name)) << name;
  }
}

TEST(RunDriver, ReportsAnOutputThatCannotBeCreated) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "x\n");
  // A directory under the output's name cannot be opened for writing, whatever rights the user
  // running the tests has.
  ASSERT_EQ(::mkdir(dir.file("key.out").c_str(), 0755), 0);
  testing::run_result run = testing::run_on(dir, "plain.lis");
  EXPECT_EQ(run.status, 1);
  // key.out is seventh of the fixed outputs, so the listing and the six outputs before it are
  // reported as opened first.
  EXPECT_EQ(run.console,
            testing::cat({testing::console_banner(), testing::opened_lines("plain.lis", "key.out"),
                          testing::failed_to_open("key.out")}));
}

TEST(RunDriver, NeverTruncatesTheListingThroughAnOutputName) {
  testing::scratch_dir dir;
  const std::string listing = "the listing itself\n";
  // The listing bears the name of the sixth output. The run has to notice this before it opens
  // that output for writing, since opening would already empty the file.
  dir.write("grids.out", listing);
  testing::run_result run = testing::run_on(dir, "grids.out");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, testing::cat({testing::console_banner(),
                                       testing::opened_lines("grids.out", "grids.out"),
                                       testing::failed_to_open("grids.out")}));
  EXPECT_EQ(dir.read("grids.out"), listing);

  // A link to the listing under an output's name is the listing too.
  testing::scratch_dir linked;
  linked.write("model.lis", listing);
  // The names differ here, so comparing names would not find the clash; only the file behind the
  // link tells. The link's target is relative and resolves inside the scratch directory.
  ASSERT_EQ(::symlink("model.lis", linked.file("BM2.out").c_str()), 0);
  EXPECT_EQ(testing::run_on(linked, "model.lis").status, 1);
  EXPECT_EQ(linked.read("model.lis"), listing);
}

TEST(RunDriver, TakesTheFirstWordTypedAsTheName) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "x\n");
  const std::string start = testing::console_banner() + testing::opened_line("plain.lis");
  // The name is a C string: a NUL typed in the word ends it.
  using namespace std::string_literals;
  for (const std::string& input :
       {"   \t plain.lis\n"s, "plain.lis other words\n"s, "plain.lis"s, "plain.lis\0junk\n"s}) {
    SCOPED_TRACE(input);
    testing::run_result run = testing::run_in(dir, {input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.substr(0, start.size()), start);
  }
}

TEST(RunDriver, TakesAListingNameOfAnyLength) {
  testing::scratch_dir dir;
  std::string folder = dir.path();
  // Deep folders make a path far longer than one name may be.
  for (int i = 0; i < 30; ++i) {
    // Thirty levels of 101 characters add 3030 to the scratch path, while each single name stays
    // at 100. A folder can only be made once its parent exists, hence one mkdir per level.
    folder += "/" + std::string(100, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  }
  std::string name = folder + "/model.lis";
  {
    std::FILE* f = std::fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    // Closing flushes the text to the file before the run reads it.
    std::fclose(f);
  }
  testing::run_result run = testing::run_on(dir, name);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(testing::opened_line(name)), std::string::npos);
}

}  // namespace
}  // namespace quorlan
