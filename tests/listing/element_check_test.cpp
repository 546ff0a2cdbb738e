// The element census: ids met in the force sections and their files.
#include "listing/element_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run_failure.h"
#include "support/expected_output.h"
#include "support/id_vector.h"
#include "support/stage_fixture.h"

namespace quorlan {
namespace {

using testing::lines;

const std::string& forces = testing::forces_title_line;
// The census echoes a title line as it has read it: its formatted reads skip
// the blanks before a title that follows the last row.
const std::string forces_echo = testing::echoed_title(forces + "\n");
// Cutting at the first character that is not a space drops only the leading blanks; those inside
// the title stay.
const std::string forces_echo_after_row =
    testing::echoed_title(forces.substr(forces.find_first_not_of(' ')) + "\n");

TEST(ElementCheck, ListsTheIdsAndCreatesEmptyFilesForEach) {
  // The expected console text comes in two parts because the census prints its file names heading
  // between them. An id stands in ids once for each time it is met, so repeats are kept.
  struct row {
    const char* name;
    std::string listing;
    std::string console_ids;    // what the scan prints
    std::string console_files;  // the names after "Output filenames"
    std::vector<std::int32_t> ids;
  };
  // Number reads pass over line ends: in the third case the second row takes 1 1 2 3 from one line
  // and 4 5 6 from the next, seven numbers in all. In the last case element 5 stands in two
  // sections, so it is listed twice and its file names are printed twice.
  const row rows[] = {
      {"no force section", lines({"nothing", "E"}), "", "", {}},
      {"two elements",
       lines({forces, "h", "h", "h",
              "  101  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00",
              "       1.0   3.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00",
              "  102  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00",
              "       1.0   3.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00", "end"}),
       forces_echo + testing::census_lines({101, 102}),
       testing::element_file_lines({101, 102}),
       {101, 102}},
      {"a negative id; rows of integers only; rows split over lines",
       lines({forces, "h", "h", "h", "  -7  0 1 2 3 4 5 6", "  1 1 2 3", "4 5 6", "end"}),
       forces_echo + testing::census_lines({-7}),
       testing::element_file_lines({-7}),
       {-7}},
      {"an element in two sections, the second title right after a row",
       lines({forces, "h", "h", "h", "  5  0.0 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00",
              "  1.0 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00", forces, "h", "h", "h",
              "  5  0.0 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00",
              "  1.0 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00 1.0E+00"}),
       testing::cat({forces_echo, testing::census_lines({5}), forces_echo_after_row,
                     testing::census_lines({5})}),
       testing::element_file_lines({5, 5}),
       {5, 5}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new fixture for each case keeps the files and the state of one listing out of the next.
    testing::stage_fixture run(r.listing);
    run.element_check();
    EXPECT_EQ(run.state.console.text(),
              testing::cat({testing::census_heading, r.console_ids, testing::file_names_heading,
                            r.console_files}));
    EXPECT_EQ(testing::ids_of(run.state.census.element_list), r.ids);
    for (std::int32_t id : r.ids) {
      EXPECT_EQ(run.dir.read(std::to_string(id) + ".bfa"), "");
      EXPECT_EQ(run.dir.read(std::to_string(id) + ".bfb"), "");
    }
    // The listing is rewound for the next stage.
    std::string_view first;
    ASSERT_EQ(run.state.listing.read_line(first), !r.listing.empty());
    // A line is handed back with its line feed, hence the + 1. Each listing here needs at least
    // one feed: without one, npos + 1 wraps to 0 and the expected text would be empty.
    EXPECT_EQ(first, r.listing.substr(0, r.listing.find('\n') + 1));
  }
}

// The first row fills all eight fields. The second row gives 0.75, 7 and 8 before "stop" ends the
// read, so only the first three of its seven fields are overwritten.
TEST(ElementCheck, LeavesTheValuesOfItsLastReadInTheForceLine) {
  testing::stage_fixture run(
      lines({forces, "h", "h", "h", "  9  0.5 1.0E+00 2.0E+00 3.0E+00 4.0E+00 5.0E+00 6.0E+00",
             "  0.75 7.0E+00 8.0E+00", "stop"}));
  run.element_check();
  const force_line& f = run.state.force;
  EXPECT_EQ(f.element_id, 9);
  EXPECT_EQ(f.lead, 0.75);
  EXPECT_EQ(f.bm1, 7.0);
  EXPECT_EQ(f.bm2, 8.0);
  // From here on the fields still hold the first row's numbers, 3.0 up to 6.0.
  EXPECT_EQ(f.shear1, 3.0);
  EXPECT_EQ(f.value6, 6.0);
  // A second row that gave at least one number completes the pair, so element 9 is counted
  // although its row was cut short.
  EXPECT_EQ(testing::ids_of(run.state.census.element_list), std::vector<std::int32_t>{9});
}

TEST(ElementCheck, StopsAtAFileThatCannotBeCreated) {
  testing::stage_fixture run(
      lines({forces, "h", "h", "h", "101 0 1 2 3 4 5 6", "1 1 2 3 4 5 6", "102 0 1 2 3 4 5 6",
             "1 1 2 3 4 5 6", "103 0 1 2 3 4 5 6", "1 1 2 3 4 5 6"}));
  // A folder under the file's name makes the open fail for every user, root included, which
  // permission bits would not do.
  ASSERT_EQ(::mkdir(run.dir.file("102.bfb").c_str(), 0755), 0);
  try {
    run.element_check();
    // This records a failure without throwing, so the checks after the handler still run.
    ADD_FAILURE() << "the census went on";
  } catch (const run_failure& failure) {
    EXPECT_EQ(console_message(failure), testing::failed_to_open("102.bfb"));
    // Standard error names it in its folder.
    EXPECT_EQ(explanation(failure, "model.lis", 0),
              "cannot create '" + run.dir.file("102.bfb") + "': Is a directory");
  }
  // All three ids are printed before the first file is created. A file's name is printed only once
  // it has been created, so 102.bfa is the last one shown.
  EXPECT_EQ(run.state.console.text(),
            testing::cat({testing::census_heading, forces_echo,
                          testing::census_lines({101, 102, 103}), testing::file_names_heading,
                          testing::element_file_lines({101}), testing::file_name_line("102.bfa")}));
  // Nothing after the file that failed is created.
  EXPECT_TRUE(run.dir.exists("102.bfa"));
  EXPECT_FALSE(run.dir.exists("103.bfa"));
}

TEST(ElementCheck, EmptiesFilesThatExistButNeverTheListing) {
  enum class before { old_file, link_to_listing, hard_link_to_listing };
  // Each kind of existing 101.bfa gets its own folder and run, since a run may change the files it
  // finds.
  for (before what : {before::old_file, before::link_to_listing, before::hard_link_to_listing}) {
    const std::string listing =
        lines({forces, "h", "h", "h", "101 0 1 2 3 4 5 6", "1 1 2 3 4 5 6"});
    testing::stage_fixture run(listing);
    if (what == before::old_file) run.dir.write("101.bfa", "lines of an earlier run\n");
    if (what == before::link_to_listing) {
      // The link's target is relative and is resolved from the link's own folder, so it reaches
      // the listing wherever the scratch folder lies.
      ASSERT_EQ(::symlink("model.lis", run.dir.file("101.bfa").c_str()), 0);
    }
    if (what == before::hard_link_to_listing) {
      // A hard link is a second name for the same file. Following links or comparing paths cannot
      // tell that it is the listing; only the file's identity can.
      ASSERT_EQ(::link(run.dir.file("model.lis").c_str(), run.dir.file("101.bfa").c_str()), 0);
    }
    bool created = true;
    try {
      run.element_check();
    } catch (const run_failure& failure) {
      EXPECT_EQ(console_message(failure), testing::failed_to_open("101.bfa"));
      created = false;
    }
    // The plain old file must be emptied and the run go on; both links must be refused with the
    // message for a file that cannot be opened.
    EXPECT_EQ(created, what == before::old_file);
    // Opening either link for writing with truncation would empty the listing itself, so its whole
    // text is compared.
    EXPECT_EQ(run.dir.read("model.lis"), listing);
    if (created) {
      EXPECT_EQ(run.dir.read("101.bfa"), "");
    }
  }
}

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

// A large listing of force pages with rows of every odd shape now and then,
// so that the census meets them both in the lines it works out ahead and at
// the edges of the reader's blocks.
std::string odd_force_pages(int pages) {
  // The fixed seed makes a failure repeat with the same standard library.
  std::mt19937 random(11);
  // Values 0 to 7 choose an odd shape and 8 to 30 leave the row as it is, so about one row in four
  // is odd.
  std::uniform_int_distribution<int> odd(0, 30);
  std::string text;
  int id = 1;
  for (int page = 0; page < pages; ++page) {
    text +=
        testing::cat({"1    MODEL   PAGE ", std::to_string(page), "\n\n", forces, "\nh\nh\nh\n"});
    for (int row = 0; row < 50; ++row, ++id) {
      std::string values = " 1.5E+00 -2.0E+01 3.25E+02 4.0E-01 5.0E+00 6.0E+00";
      std::string number = std::to_string(id);
      std::string end_a = testing::cat({"   ", number, "   0.000 ", values});
      std::string end_b = testing::cat({"            1.000 ", values});
      // This is where the second of the six values starts, looked up before a case below changes
      // the text; case 1 breaks the line here.
      std::size_t second = end_a.find(" -2.0");
      switch (odd(random)) {
        case 0:  // one number too many
          // The spare 9.9 becomes the first number of the next read, which then leaves 6.0E+00
          // over. The following id read takes 6 from it and the real after it takes .0E+00, so the
          // rows stay shifted.
          end_a += " 9.9E+00";
          break;
        case 1:  // split over two lines
          end_a = testing::cat({end_a.substr(0, second), "\n", end_a.substr(second)});
          break;
        case 2:  // a blank line between
          end_b = testing::cat({"\n", end_b});
          break;
        case 3:  // no number where one must be
          // The seven-number read matches nothing at the x, so this element is not counted and the
          // rest of the page is passed over up to the next title.
          end_b = testing::cat({"   x", end_b});
          break;
        case 4:  // too few numbers
          // The id row lacks five numbers and takes them from the line below, which leaves 5.0 and
          // 6.0 to start the next read.
          end_a = testing::cat({"   ", number, "  0.0  1.0E+00"});
          break;
        case 5:  // a header right after the row
          // The id read takes the 1 of the header and then stops at MODEL. One match is enough to
          // try the second row, which fails, so id is left at 1 without being counted.
          end_b += "\n1    MODEL   PAGE";
          break;
        case 6:  // an id written as a real: "%ld" takes "7", "%lf" then ".0"
          end_a = testing::cat({"   ", number, ".0   0.000 ", values});
          break;
        case 7:  // a signed id
          end_a = testing::cat({"   +", number, "   0.000 ", values});
          break;
        default:
          break;
      }
      text += testing::cat({end_a, "\n", end_b, "\n"});
    }
    text += "\n";
  }
  return text;
}

// The census as the C library does it: getline for the scan, fscanf for the rows.
std::vector<std::int32_t> c_library_census(const std::string& path, force_line& last) {
  std::vector<std::int32_t> ids;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  char* line = nullptr;
  std::size_t capacity = 0;
  long id = 0;
  // Both reads store into the same values, so a read that stops early leaves the rest as the read
  // before set them.
  double v[7] = {};
  while (::getline(&line, &capacity, in) > 0) {
    if (std::string_view(line).find(testing::forces_title) == std::string_view::npos) continue;
    bool headings = true;
    for (int i = 0; i < 3 && headings; ++i) headings = ::getline(&line, &capacity, in) > 0;
    if (!headings) break;
    // A read goes on with one match or more; 0 and EOF both end the section. The blank that ends
    // each format also eats line feeds, so the scan resumes at the next character that is not
    // white space.
    while (std::fscanf(in, "%ld %lf %lf %lf %lf %lf %lf %lf ", &id, &v[0], &v[1], &v[2], &v[3],
                       &v[4], &v[5], &v[6]) > 0 &&
           std::fscanf(in, "%lf %lf %lf %lf %lf %lf %lf ", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                       &v[6]) > 0) {
      ids.push_back(static_cast<std::int32_t>(id));
    }
  }
  std::free(line);
  std::fclose(in);
  // The values are given in the order in which force_line declares its fields, the id first.
  last = {static_cast<std::int32_t>(id), v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
  return ids;
}

TEST(ElementCheck, ReadsLargeListingsAsTheCLibraryDoes) {
  testing::stage_fixture run(odd_force_pages(400));
  force_line want_last;
  std::vector<std::int32_t> want = c_library_census(run.dir.file("model.lis"), want_last);
  run.element_check();
  EXPECT_EQ(testing::ids_of(run.state.census.element_list), want);
  // Without this, two censuses that both stopped early would agree and pass; the listing holds 400
  // pages of 50 elements, 20000 in all.
  EXPECT_GT(want.size(), 1000u);
  const force_line& got = run.state.force;
  EXPECT_EQ(got.element_id, want_last.element_id);
  EXPECT_EQ(got.lead, want_last.lead);
  EXPECT_EQ(got.bm1, want_last.bm1);
  EXPECT_EQ(got.value6, want_last.value6);
}

}  // namespace
}  // namespace quorlan
