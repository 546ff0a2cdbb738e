// The run driver, end to end: the dialogue, the fixed files and their failures.
#include "quorlan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

const char* const fixed_outputs[] = {
    "beam_summary.out", "BM1.out",   "BM2.out", "shear1.out",
    "shear2.out",       "grids.out", "key.out", "absolute_values.out"};

const std::string before_files =
    "\n quorlan  version 1.1, March 31, 2006 \n"
    " Beam forces, moment and shear curves from an analysis listing \n"
    "\n\n Enter input filename: \n";

TEST(RunDriver, RunsEveryStageOnAListingWithoutSections) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "no tables here\nE but no title either\n");
  testing::run_result run = testing::run_on(dir, "plain.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console,
            before_files +
                " File: plain.lis opened. \n"
                " File: beam_summary.out opened. \n"
                " File: BM1.out opened. \n"
                " File: BM2.out opened. \n"
                " File: shear1.out opened. \n"
                " File: shear2.out opened. \n"
                " File: grids.out opened. \n"
                " File: key.out opened. \n"
                " File: absolute_values.out opened. \n"
                "\n element check \n"
                "\n\n Output filenames \n\n"
                "\n beam grids \n"
                "\n grids_position \n"
                "\n Begin output \n"
                "\n"
                " beam_summary.out \n BM1.out \n BM2.out \n shear1.out \n shear2.out \n"
                " grids.out \n key.out \n absolute_values.out \n");
  for (const char* name : fixed_outputs) EXPECT_EQ(dir.read(name), "") << name;
}

TEST(RunDriver, ReportsAListingThatCannotBeOpened) {
  struct row {
    const char* name;
    std::string input;
    std::string message;
  };
  const row rows[] = {
      {"missing", "missing.lis\n", " Failed to open file: missing.lis \n"},
      {"a directory", "folder\n", " Failed to open file: folder \n"},
      {"empty standard input", "", " Failed to open file:  \n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    testing::run_result run = testing::run_in(dir, {r.input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, before_files + r.message);
    // A listing that cannot be opened leaves the results of an earlier run alone.
    for (const char* name : fixed_outputs) EXPECT_FALSE(dir.exists(name)) << name;
  }
}

TEST(RunDriver, ReportsAnOutputThatCannotBeCreated) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "x\n");
  ASSERT_EQ(::mkdir(dir.file("key.out").c_str(), 0755), 0);
  testing::run_result run = testing::run_on(dir, "plain.lis");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, before_files +
                             " File: plain.lis opened. \n"
                             " File: beam_summary.out opened. \n"
                             " File: BM1.out opened. \n"
                             " File: BM2.out opened. \n"
                             " File: shear1.out opened. \n"
                             " File: shear2.out opened. \n"
                             " File: grids.out opened. \n"
                             " Failed to open file: key.out \n");
}

TEST(RunDriver, NeverTruncatesTheListingThroughAnOutputName) {
  testing::scratch_dir dir;
  const std::string listing = "the listing itself\n";
  dir.write("grids.out", listing);
  testing::run_result run = testing::run_on(dir, "grids.out");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, before_files +
                             " File: grids.out opened. \n"
                             " File: beam_summary.out opened. \n"
                             " File: BM1.out opened. \n"
                             " File: BM2.out opened. \n"
                             " File: shear1.out opened. \n"
                             " File: shear2.out opened. \n"
                             " Failed to open file: grids.out \n");
  EXPECT_EQ(dir.read("grids.out"), listing);

  // A link to the listing under an output's name is the listing too.
  testing::scratch_dir linked;
  linked.write("model.lis", listing);
  ASSERT_EQ(::symlink("model.lis", linked.file("BM2.out").c_str()), 0);
  EXPECT_EQ(testing::run_on(linked, "model.lis").status, 1);
  EXPECT_EQ(linked.read("model.lis"), listing);
}

TEST(RunDriver, TakesTheFirstWordTypedAsTheName) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "x\n");
  for (const char* input : {"   \t plain.lis\n", "plain.lis other words\n", "plain.lis"}) {
    SCOPED_TRACE(input);
    testing::run_result run = testing::run_in(dir, {input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.substr(0, before_files.size() + 26),
              before_files + " File: plain.lis opened. \n");
  }
}

TEST(RunDriver, TakesAListingNameOfAnyLength) {
  testing::scratch_dir dir;
  std::string folder = dir.path();
  // Deep folders make a path far longer than one name may be.
  for (int i = 0; i < 30; ++i) {
    folder += "/" + std::string(100, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  }
  std::string name = folder + "/model.lis";
  {
    std::FILE* f = std::fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    std::fclose(f);
  }
  testing::run_result run = testing::run_on(dir, name);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(" File: " + name + " opened. \n"), std::string::npos);
}

}  // namespace
}  // namespace quorlan
