// The later stages run while the element files are still being made: a
// run whose making stops at a file shows and leaves exactly what it would
// had every stage waited for the files, on many processors and on one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/element_model.h"
#include "support/expected_output.h"
#include "support/processor_runs.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::cat;

const std::string forces_echo = testing::echoed_title(testing::forces_title_line + "\n");
// A later section's title, read by the census after the blank line that
// ends the rows before it: its reads skip the blanks before the title.
const std::string later_forces_echo = testing::echoed_title(
    testing::forces_title_line.substr(testing::forces_title_line.find_first_not_of(' ')) + "\n");

std::string name_of(int id, char end) { return cat({std::to_string(id), ".bf", {&end, 1}}); }

// The census's lines for elements 1 to n, once for each load case.
std::string census_of(int elements, int load_cases) {
  std::string text;
  for (int c = 0; c < load_cases; ++c) {
    text += c == 0 ? forces_echo : later_forces_echo;
    for (int id = 1; id <= elements; ++id) text += testing::census_lines({id});
  }
  return text;
}

// The file names listed after the census: those of each element listed,
// up to the file that cannot be made.
std::string names_before(int elements, int load_cases, int failing_id, char failing_end) {
  std::string text;
  for (int c = 0; c < load_cases; ++c) {
    for (int id = 1; id <= elements; ++id) {
      if (id == failing_id) {
        if (failing_end == 'b') text += testing::file_name_line(name_of(id, 'a'));
        return text;
      }
      text += testing::element_file_lines({id});
    }
  }
  return text;
}

// What a folder holds after the run: the listing, the fixed outputs, the
// files made before the failing one, and what stood in its way.
std::string folder_after(int failing_id, char failing_end) {
  std::vector<std::string> names = {"model.lis"};
  names.insert(names.end(), testing::fixed_outputs.begin(), testing::fixed_outputs.end());
  for (int id = 1; id < failing_id; ++id) {
    names.push_back(name_of(id, 'a'));
    names.push_back(name_of(id, 'b'));
  }
  names.push_back(name_of(failing_id, 'a'));
  if (failing_end == 'b') names.push_back(name_of(failing_id, 'b'));
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

std::string without_grid_section(std::string listing) {
  listing.replace(listing.find(testing::grids_title), testing::grids_title.size(), "NO GRIDS");
  return listing;
}

using CreationOverlapRunOnProcessors = testing::processor_runs;
INSTANTIATE_TEST_SUITE_P(, CreationOverlapRunOnProcessors,
                         ::testing::ValuesIn(testing::every_and_one), testing::processors_name);

TEST_P(CreationOverlapRunOnProcessors, LeavesWhatTheCensusLeavesAtAFileThatCannotBeMade) {
  struct row {
    const char* name;
    std::string listing;
    int elements;
    int load_cases;
    int failing_id;  // its file is a directory
    char failing_end;
    bool curve_to_null = false;  // BM1.out a link to /dev/null, not a regular file
  };
  const row rows[] = {
      {"the first file", testing::many_elements(10000, 0, 0), 10000, 1, 1, 'a'},
      {"a file in the middle", testing::many_elements(10000, 0, 0), 10000, 1, 5000, 'a'},
      {"the file of end B", testing::many_elements(10000, 0, 0), 10000, 1, 7000, 'b'},
      {"the last file", testing::many_elements(10000, 0, 0), 10000, 1, 10000, 'b'},
      // More element lines than a round gathers: rounds wait for files that never come.
      {"while rounds wait for the files", testing::many_elements_in_cases(2000, 110), 2000, 110,
       1000, 'a'},
      {"where the force pass fails too", testing::many_elements(10000, 0, 0, 2), 10000, 1, 6000,
       'a'},
      {"where a later stage warns and fails",
       without_grid_section(testing::many_elements(10000, 0, 0)), 10000, 1, 6000, 'b'},
      {"with a fixed output that is not a regular file", testing::many_elements(10000, 0, 0), 10000,
       1, 5000, 'a', true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", r.listing);
    std::string failing = name_of(r.failing_id, r.failing_end);
    ASSERT_EQ(::mkdir(dir.file(failing).c_str(), 0755), 0);
    if (r.curve_to_null) {
      ASSERT_EQ(::symlink("/dev/null", dir.file("BM1.out").c_str()), 0);
    }
    testing::run_result run =
        testing::run_in(dir, {.input = "model.lis\n",
                              .one_processor = GetParam() == testing::processors::one,
                              .arguments = {"--database=results.sqlite"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, cat({testing::console_banner(), testing::opened_lines("model.lis"),
                                testing::census_heading, census_of(r.elements, r.load_cases),
                                testing::file_names_heading,
                                names_before(r.elements, r.load_cases, r.failing_id, r.failing_end),
                                testing::failed_to_open(failing)}));
    EXPECT_EQ(run.errors, cat({"quorlan: cannot create '", failing, "': Is a directory\n"}));
    // No database, every fixed output and every element file made empty.
    EXPECT_EQ(testing::folder_listing(dir.path()), folder_after(r.failing_id, r.failing_end));
    for (std::string_view name : testing::fixed_outputs) EXPECT_EQ(dir.read(name), "") << name;
    for (int id = 1; id < r.failing_id; ++id) {
      EXPECT_EQ(dir.read(name_of(id, 'a')) + dir.read(name_of(id, 'b')), "") << id;
    }
    if (r.failing_end == 'b') {
      EXPECT_EQ(dir.read(name_of(r.failing_id, 'a')), "");
    }
  }
}

// Grid 2 is missing: end B of element 1 fails in the force pass, which runs
// while the files are made; every file is made, so its failure is told.
TEST_P(CreationOverlapRunOnProcessors, TellsALaterFailureAfterEveryFileIsNamed) {
  constexpr int elements = 10000;
  testing::scratch_dir dir;
  dir.write("model.lis", testing::many_elements(elements, 0, 0, 2));
  testing::run_result run = run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 1);
  std::string names, keys;
  for (int id = 1; id <= elements; ++id) {
    names += testing::element_file_lines({id});
    keys += testing::key_line(id, id, id, id + 1);
  }
  EXPECT_EQ(
      run.console,
      cat({testing::console_banner(), testing::opened_lines("model.lis"), testing::census_heading,
           census_of(elements, 1), testing::file_names_heading, names, testing::beam_grids_heading,
           testing::echoed_title(testing::beams_title_line + "\n"), keys, testing::grids_heading,
           testing::echoed_title(testing::grids_title_line + "\n"), testing::begin_output,
           forces_echo, testing::not_found("grid", "2")}));
  // Lines 1 to 10,004 are the grid section, 10,006 to 20,009 the elements,
  // then the force title, three heading lines and the row pair of element 1.
  EXPECT_EQ(run.errors, "quorlan: grid 2 not found (model.lis, line 20016, element 1 end B)\n");
  // End B's line is written before its grid is looked up.
  EXPECT_EQ(dir.read("1.bfa"), testing::many_end_a);
  EXPECT_EQ(dir.read("1.bfb"), testing::many_end_b);
  EXPECT_EQ(dir.read("2.bfa"), "");
  EXPECT_EQ(dir.read(name_of(elements, 'b')), "");
}

TEST_P(CreationOverlapRunOnProcessors, WritesThroughAFixedOutputThatIsNotARegularFile) {
  testing::scratch_dir dir;
  dir.write("model.lis", testing::many_elements(10000, 0, 0));
  ASSERT_EQ(::symlink("/dev/null", dir.file("BM1.out").c_str()), 0);
  testing::run_result run = run_on(dir, "model.lis");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.console.ends_with(testing::console_end()));
  for (int id : {1, 5000, 10000}) {
    EXPECT_EQ(dir.read(name_of(id, 'a')), testing::many_end_a) << id;
    EXPECT_EQ(dir.read(name_of(id, 'b')), testing::many_end_b) << id;
  }
  std::string curve = dir.read("BM2.out");
  EXPECT_EQ(std::count(curve.begin(), curve.end(), '\n'), 20000);
}

}  // namespace
}  // namespace quorlan
