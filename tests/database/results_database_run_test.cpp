// quorlan --database=FILE, end to end: the tables read back from the file,
// the load cases of paged listings, and a file that appears whole or not at all.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "support/expected_output.h"
#include "support/processor_runs.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::lines;

// This is a reference, so it holds no copy of the title. Binding it reads nothing from the string,
// so it does not depend on which global is initialized first.
const std::string& forces = testing::forces_title_line;

// Lines 1 to 13: grids 1, 2 and 3 at x = 0, 2.5 and 5; element 101 joins 1
// and 2, element 102 joins 2 and 3.
std::string model() {
  // Thirteen strings make thirteen lines, and the line numbers in expected_rows and in the load
  // case table count on that. A line added here moves them all. Grid 2's y has seven digits, so a
  // rounded coordinate in the database or the CSV would show.
  return lines({testing::grids_title_line, "h", "h", "h", "  1  0  0.0E+00  0.0E+00  0.0E+00",
                "  2  0  2.5E+00  1.234567E-01  0.0E+00", "  3  0  5.0E+00  0.0E+00  0.0E+00",
                testing::beams_title_line, "h", "h", "h", "  101  10  1  2  E",
                "  102  10  2  3  E"});
}

// A page of forces: an empty line, its header (two lines), the title, three
// headings and the two rows of `element`: nine lines in all.
std::string force_page(std::string_view header, std::string_view element, std::string_view a,
                       std::string_view b) {
  return lines({"", "1    BEAM MODEL                                   PAGE 9", header, forces, "h",
                "h", "h", "  " + std::string(element) + "  0.0  " + std::string(a),
                "        1.0  " + std::string(b)});
}

// Six values: BM1, BM2, shear 1, shear 2 and two more. The first has seven digits, so a value cut
// to five differs from it, and the fourth is a negative zero, whose sign must survive into the
// database and the CSV.
constexpr std::string_view case_1_a =
    "-9.757019E-05  1.0E+00  4.296577E+04 -0.0E+00  0.0E+00  0.0E+00";
constexpr std::string_view case_1_b = " 3.000001E+01  1.0E+00  1.0E+01  0.0E+00  0.0E+00  6.0E+00";
// The magnitudes run upwards from column to column and end B has the opposite signs, so a swapped
// column or end gives a row that compares unequal.
constexpr std::string_view case_2_a = " 1.1E+01  2.0E+00  3.0E+00  4.0E+00  5.0E+00  6.0E+00";
constexpr std::string_view case_2_b = "-2.2E+01 -2.0E+00 -3.0E+00 -4.0E+00 -5.0E+00 -6.0E+00";

// Two load cases, each over two pages of one element each, the page headers
// naming them as SUBCASE 10 and SUBCASE 20.
std::string paged_listing(std::string_view first, std::string_view second,
                          std::string_view between) {
  // Element 102 gets the two texts in the opposite order to 101. End B of 101 and end A of 102
  // therefore carry the same values at grid 2, where the two elements meet, and grids 1 and 3
  // share the other text.
  return model() +                                        // lines 1-13
         force_page(first, "101", case_1_a, case_1_b) +   // 14-22: header 16, rows 21, 22
         force_page(first, "102", case_1_b, case_1_a) +   // 23-31: header 25, rows 30, 31
         lines({"", between}) +                           // 32, 33
         force_page(second, "101", case_2_a, case_2_b) +  // 34-42: header 36, rows 41, 42
         force_page(second, "102", case_2_b, case_2_a) +  // 43-51: header 45, rows 50, 51
         lines({"", "* * * END OF JOB * * *"});
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy.
double c_library(std::string_view field) {
  return std::strtod(std::string(field).c_str(), nullptr);
}

// The seven reals of a row's text after its station, as strtod reads them.
std::vector<double> values_of(std::string_view row) {
  // When strtod finds no number it sets `next` back to where it started, and that ends the loop.
  // The text " 1.1E+01  2.0E+00" gives 11 and 2, then stops at the terminator. The local copy
  // supplies that terminator and must outlive both pointers.
  std::vector<double> values;
  std::string text(row);
  char* at = text.data();
  for (char* next = nullptr;; at = next) {
    double value = std::strtod(at, &next);
    if (next == at) break;
    values.push_back(value);
  }
  return values;
}

// One line of the force table as the tests compare it: its case by the database's own number, not
// the listing's label, then the element, end and grid, the six values in column order, and the
// line of the listing it came from.
struct force_row {
  std::int64_t load_case;
  std::int64_t element;
  std::string end;
  std::int64_t grid;
  std::vector<double> values;
  std::int64_t line;
  // Doubles are compared with ==, under which -0.0 equals 0.0. Tests that care about the sign of a
  // zero have to look at it separately, with signbit or the bits.
  bool operator==(const force_row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as the type.
void PrintTo(const force_row& row, std::ostream* out) {
  *out << "{" << row.load_case << ", " << row.element << ", " << row.end << ", " << row.grid << ",";
  for (double value : row.values) *out << " " << value;
  *out << ", line " << row.line << "}";
}

// The rows come back in rowid order, which is what lets them be compared with expected_rows by
// position. The file is opened read-only, so looking at a database does not change it.
std::vector<force_row> force_rows(const std::string& path) {
  sqlite_database db(path, sqlite_database::mode::read_only);
  // "end" is quoted because END is an SQL keyword. The column numbers used below follow this list:
  // 4 to 9 are the six values and 10 is the line.
  sqlite_statement select(db,
                          "SELECT load_case, element, \"end\", grid, bm1, bm2, shear1, shear2, "
                          "value5, value6, line FROM force ORDER BY rowid");
  std::vector<force_row> rows;
  while (select.step()) {
    // The text is copied into a string at once, because SQLite keeps a column's text only until
    // the statement steps on.
    force_row row{
        select.integer(0), select.integer(1), std::string(select.text(2)), select.integer(3), {},
        select.integer(10)};
    for (int column = 4; column < 10; ++column) row.values.push_back(select.real(column));
    rows.push_back(row);
  }
  return rows;
}

// `number` is the database's count of cases, 1, 2 and so on, while `label` is the text that names
// the case to a reader, such as "10" from SUBCASE 10.
struct load_case_row {
  std::int64_t number;
  std::string label;
  std::int64_t line;  // 0 for NULL
  bool operator==(const load_case_row&) const = default;
};

void PrintTo(const load_case_row& row, std::ostream* out) {
  *out << "{" << row.number << ", " << row.label << ", line " << row.line << "}";
}

std::vector<load_case_row> load_cases(const std::string& path) {
  sqlite_database db(path, sqlite_database::mode::read_only);
  // A case that no page header names has NULL for its line. Zero can stand for it here because the
  // listing's lines are counted from 1.
  sqlite_statement select(db,
                          "SELECT number, label, ifnull(line, 0) FROM load_case ORDER BY number");
  std::vector<load_case_row> rows;
  while (select.step()) {
    rows.push_back({select.integer(0), std::string(select.text(1)), select.integer(2)});
  }
  return rows;
}

// Both ways of numbering give these cases: the pages of SUBCASE 10 hold
// each element's first pair.
std::vector<force_row> expected_rows() {
  // Two cases of two elements with two ends give eight rows, in the order of their lines. The
  // position here is also the row's rowid: the third, end A of element 102 in case 1, is the one
  // that later tests edit with "rowid = 3".
  std::vector<double> a1 = values_of(case_1_a), b1 = values_of(case_1_b);
  std::vector<double> a2 = values_of(case_2_a), b2 = values_of(case_2_b);
  return {
      {1, 101, "A", 1, a1, 21}, {1, 101, "B", 2, b1, 22}, {1, 102, "A", 2, b1, 30},
      {1, 102, "B", 3, a1, 31}, {2, 101, "A", 1, a2, 41}, {2, 101, "B", 2, b2, 42},
      {2, 102, "A", 2, b2, 50}, {2, 102, "B", 3, a2, 51},
  };
}

// Standard input is left empty, so the listing has to be named among the arguments. Paths in them
// are taken from `dir`, where the program starts.
testing::run_result run_with(const testing::scratch_dir& dir, std::vector<std::string> arguments,
                             bool one_processor = false) {
  return testing::run_in(
      dir, {.input = "", .one_processor = one_processor, .arguments = std::move(arguments)});
}

// The names in `dir`, but for `skip`.
std::vector<std::string> names_in(const testing::scratch_dir& dir, std::string_view skip = {}) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(dir.path().c_str());
  while (dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != skip) names.push_back(name);
  }
  ::closedir(folder);
  // readdir returns names in no set order, so two folders can be compared only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

// The same pages are numbered in two ways and must give the same force rows. With SUBCASE in the
// headers the labels are 10 and 20. Without it, the second pair of lines of element 101 starts
// case 2.
TEST(ResultsDatabaseRun, KeepsTheListingsDigitsAndNumbersItsLoadCases) {
  struct row {
    const char* what;
    const char* first_header;
    const char* second_header;
    const char* between;
    std::vector<load_case_row> cases;
  };
  // A case keeps the line of its first header: 16 rather than 25 for the first, 36 rather than 45
  // for the second. In the second row the only SUBCASE stands in an END OF line, which must not
  // name a case, so both lines are NULL and read as 0.
  const row rows[] = {
      {"named by the page headers",
       "     SUBCASE 10",
       "     SUBCASE 20",
       "                * * * END OF SUBCASE 10 * * *",
       {{1, "10", 16}, {2, "20", 36}}},
      {"named nowhere: an element's k-th pair",
       "     LOAD CASE",
       "     LOAD CASE 2 (CONTINUED)",
       "* * * END OF SUBCASE 1 * * *",
       {{1, "1", 0}, {2, "2", 0}}},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.what);
    testing::scratch_dir dir;
    dir.write("model.lis", paged_listing(each.first_header, each.second_header, each.between));
    testing::run_result run = run_with(dir, {"--database=results.sqlite", "model.lis"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(load_cases(dir.file("results.sqlite")), each.cases);
    std::vector<force_row> forces = force_rows(dir.file("results.sqlite"));
    // This compares everything but the sign of zeros, which is looked at below.
    EXPECT_EQ(forces, expected_rows());
    // The listing's digits, not those of the summary's five.
    ASSERT_FALSE(forces.empty());
    EXPECT_EQ(forces[0].values[0], c_library("-9.757019E-05"));
    // Both texts mean about -9.757E-05, but the second has lost the final 019. Values taken from
    // five-digit output would equal this one and fail here.
    EXPECT_NE(forces[0].values[0], c_library("-9.7570e-005"));
    // The comparison of whole rows accepts 0.0 for -0.0, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(forces[0].values[3]));  // -0.0 as the listing prints it
  }
}

TEST(ResultsDatabaseRun, HoldsTheModelTheRunAndTheEnvelope) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  // Five statements' worth of tables are read through this one connection, which is declared first
  // and so outlives the statements that use it.
  sqlite_database db(dir.file("results.sqlite"), sqlite_database::mode::read_only);
  sqlite_statement run(db, "SELECT listing, quorlan_version FROM run");
  ASSERT_TRUE(run.step());
  EXPECT_EQ(run.text(0), "model.lis");
  EXPECT_FALSE(run.text(1).empty());
  sqlite_statement grid(db, "SELECT id, x, y, z FROM grid WHERE id = 2");
  ASSERT_TRUE(grid.step());
  EXPECT_EQ(grid.real(1), 2.5);
  EXPECT_EQ(grid.real(2), c_library("1.234567E-01"));
  sqlite_statement element(db, "SELECT grid_a, grid_b FROM element WHERE id = 102");
  ASSERT_TRUE(element.step());
  EXPECT_EQ(element.integer(0), 2);
  EXPECT_EQ(element.integer(1), 3);
  // At grid 2, end B of 101 and end A of 102: BM1 3.000001E+01 in case 1
  // and -2.2E+01 in case 2, shear1 1.0E+01 in case 1 and -3.0E+00 in case 2.
  sqlite_statement envelope(db,
                            "SELECT bm1_max, bm1_max_case, bm1_min, bm1_min_case, shear1_max, "
                            "shear1_max_case, shear1_min, shear1_min_case FROM envelope "
                            "WHERE grid = 2");
  // Both rows at grid 2 hold the same values within a case, so the extremes come from comparing
  // the cases. A row of grid 1 or 3 let in by mistake would show, since its shear1 of 4.296577E+04
  // in case 1 would replace the maximum of 10.
  ASSERT_TRUE(envelope.step());
  EXPECT_EQ(envelope.real(0), c_library("3.000001E+01"));
  EXPECT_EQ(envelope.integer(1), 1);
  EXPECT_EQ(envelope.real(2), -22.0);
  EXPECT_EQ(envelope.integer(3), 2);
  EXPECT_EQ(envelope.real(4), 10.0);
  EXPECT_EQ(envelope.integer(5), 1);
  EXPECT_EQ(envelope.real(6), -3.0);
  EXPECT_EQ(envelope.integer(7), 2);
}

// The database is written beside the force pass, on a thread of its own or
// on the pass's when there is no processor to spare.
using ResultsDatabaseRunOnProcessors = testing::processor_runs;
// The leading colons matter: inside this namespace plain `testing` is quorlan's own, and ValuesIn
// belongs to GoogleTest. A TEST_P of this suite runs once for each value of every_and_one.
INSTANTIATE_TEST_SUITE_P(, ResultsDatabaseRunOnProcessors,
                         ::testing::ValuesIn(testing::every_and_one), testing::processors_name);

// The same listing is run in two folders, with the database and without, so whatever differs
// between them comes from the option. The database's own rows are checked too, as they must not
// depend on the number of processors.
TEST_P(ResultsDatabaseRunOnProcessors, LeavesTheTranscriptAndEveryResultFileAsTheyAre) {
  bool one = GetParam() == testing::processors::one;
  const std::string listing = paged_listing("     SUBCASE 10", "     SUBCASE 20", "");
  testing::scratch_dir without, with;
  without.write("model.lis", listing);
  with.write("model.lis", listing);
  testing::run_result plain = run_with(without, {"model.lis"}, one);
  testing::run_result database = run_with(with, {"--database=results.sqlite", "model.lis"}, one);
  EXPECT_EQ(force_rows(with.file("results.sqlite")), expected_rows());
  EXPECT_EQ(database.status, plain.status);
  EXPECT_EQ(database.console, plain.console);
  EXPECT_EQ(database.errors, plain.errors);
  std::vector<std::string> names = names_in(without);
  // The folder with the database may have that one name more and no other. The names include
  // model.lis, so the loop below also shows that the listing is unchanged.
  EXPECT_EQ(names_in(with, "results.sqlite"), names);
  for (const std::string& name : names) {
    EXPECT_EQ(with.read(name), without.read(name)) << name;
  }
}

// The -o option moves the result files but not the database, whose relative name still counts from
// the folder the program started in.
TEST(ResultsDatabaseRun, NamesTheFileFromTheStartingFolderWhateverTheOutputFolder) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"-o", "out", "--database=results.sqlite", "model.lis"}).status, 0);
  EXPECT_EQ(force_rows(dir.file("results.sqlite")), expected_rows());
  EXPECT_FALSE(dir.exists("out/results.sqlite"));
}

// Element 102 names grid 3, which this model lacks.
std::string listing_that_fails() {
  // The two leading blanks become "  9", which turns "  3  0  5.0E+00" into "  93  0  5.0E+00".
  // Grid 3 is now grid 93, the line count stays the same, and the lookup for end B of element 102
  // fails.
  std::string listing = paged_listing("     SUBCASE 10", "     SUBCASE 20", "");
  listing.replace(listing.find("  3  0  5.0E+00"), 2, "  9");
  return listing;
}

// The failure comes from the listing's contents, not from the database file. It must leave the
// database's name as it was: absent if it was absent, and with its earlier bytes if it was there.
TEST(ResultsDatabaseRun, AFailedRunLeavesNoDatabaseAndKeepsAnEarlierOne) {
  for (bool earlier : {false, true}) {
    testing::scratch_dir dir;
    dir.write("model.lis", listing_that_fails());
    if (earlier) dir.write("results.sqlite", "an earlier database");
    std::vector<std::string> before = names_in(dir);
    testing::run_result run = run_with(dir, {"--database=results.sqlite", "model.lis"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("grid 3 not found"), std::string::npos) << run.errors;
    if (earlier) {
      EXPECT_EQ(dir.read("results.sqlite"), "an earlier database");
    } else {
      EXPECT_FALSE(dir.exists("results.sqlite"));
    }
    // Nothing else beside the results: no temporary file.
    std::vector<std::string> after = names_in(dir);
    // A leftover is recognised by the database's name inside its own. For "results.sqlite" itself
    // find gives 0. For another file it must give npos, so "results.sqlite-journal", with 0, would
    // fail.
    for (const std::string& name : after) {
      EXPECT_EQ(name.find("results.sqlite"), name == "results.sqlite" ? 0 : std::string::npos)
          << name;
    }
  }
}

TEST(ResultsDatabaseRun, ReplacesAnEarlierFileOnlyWithACompleteOne) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  dir.write("results.sqlite", "an earlier database");
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  EXPECT_EQ(force_rows(dir.file("results.sqlite")), expected_rows());
  // The names stand in the byte order that std::sort leaves: digits, then capitals, then small
  // letters. A new output has to be added at its place in that order, and a temporary file left
  // behind would make the lists differ.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{
                               "101.bfa", "101.bfb", "102.bfa", "102.bfb", "BM1.out", "BM2.out",
                               "absolute_values.out", "beam_summary.out", "grids.out", "key.out",
                               "model.lis", "results.sqlite", "shear1.out", "shear2.out"}));
}

// The database is written by name as every output is: through a link, with
// the mode of the file it replaces, and into a device in place.
TEST(ResultsDatabaseRun, WritesThroughALinkAndIntoADevice) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(::mkdir(dir.file("kept").c_str(), 0755), 0);
  dir.write("kept/results.sqlite", "an earlier database");
  // 0600 is narrower than the mode a new file usually gets, so a replacement that did not take
  // over the earlier file's mode would be noticed.
  ASSERT_EQ(::chmod(dir.file("kept/results.sqlite").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("kept/results.sqlite", dir.file("results.sqlite").c_str()), 0);
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  // The link must still be a link. Renaming a finished file onto the link's own name would have
  // put a regular file here and left the one in "kept" as it was.
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("results.sqlite")), "kept/results.sqlite");
  EXPECT_EQ(force_rows(dir.file("kept/results.sqlite")), expected_rows());
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("kept/results.sqlite").c_str(), &info), 0);
  // The mask drops the file type from st_mode and leaves the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(testing::folder_listing(dir.file("kept")), "results.sqlite");

  // Standard output, which the transcript leaves to it with -q.
  testing::run_result to_output = run_with(dir, {"-q", "--database=/dev/stdout", "model.lis"});
  // With the transcript silenced, the captured console is the database byte for byte, so saving it
  // to a file must give one that opens and holds the same rows.
  ASSERT_EQ(to_output.status, 0) << to_output.errors;
  dir.write("from_output.sqlite", to_output.console);
  EXPECT_EQ(force_rows(dir.file("from_output.sqlite")), expected_rows());

  // Making a device node takes a privilege that an ordinary user lacks, so the rest is skipped
  // there. The checks above have run by then.
  if (::mknod(dir.file("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
    GTEST_SKIP() << "mknod of a character device: " << std::strerror(errno);
  }
  testing::run_result full = run_with(dir, {"--database=full", "model.lis"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.errors.find("quorlan: cannot write 'full': No space left on device"),
            std::string::npos)
      << full.errors;
  // lstat looks at the name itself. The failed write must leave the device in place and not a
  // regular file under its name.
  ASSERT_EQ(::lstat(dir.file("full").c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Names are refused for the file they lead to and not for their spelling: "./102.bfb" is an
// element file of this run, and "res/BM1.out" becomes a result file once -o sends the results to
// "res".
TEST(ResultsDatabaseRun, SaysWhenTheDatabaseCannotBeCreated) {
  const std::string result_file = "it is one of the run's result files";
  struct row {
    const char* database;
    std::string reason;
    std::vector<std::string> options = {};
  };
  const row rows[] = {
      {"missing/results.sqlite", "No such file or directory"},
      {"model.lis", "it is the listing being read"},
      {"grids.out", result_file},
      {"./102.bfb", result_file},
      {"to_summary.sqlite", result_file},  // a link to beam_summary.out
      {"res/BM1.out", result_file, {"-o", "res"}},
      {"/dev/stdout", "it is standard output, where the transcript goes"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.database);
    testing::scratch_dir dir;
    const std::string listing = paged_listing("     SUBCASE 10", "     SUBCASE 20", "");
    dir.write("model.lis", listing);
    std::filesystem::create_symlink("beam_summary.out", dir.file("to_summary.sqlite"));
    // The refusal comes before any result file is made: an earlier run's stay.
    const std::string folder = each.options.empty() ? "" : "res/";
    if (!folder.empty()) {
      ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    }
    // Opening grids.out for writing would empty it, so its old text shows that the refusal came
    // first.
    dir.write(folder + "grids.out", "an earlier run's grids\n");
    std::vector<std::string> args = each.options;
    args.push_back("--database=" + std::string(each.database));
    args.push_back("model.lis");
    testing::run_result run = run_with(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(std::string("cannot create '") + each.database + "': " + each.reason),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(dir.read("model.lis"), listing);
    EXPECT_EQ(dir.read(folder + "grids.out"), "an earlier run's grids\n");
    // No database took the place of what the name leads to.
    std::string named = dir.file(each.database);
    // Some names lead to nothing, such as the one in the missing folder, or the link whose target
    // was not made. The others must not begin with the word that opens an SQLite file.
    if (std::filesystem::exists(named)) {
      EXPECT_FALSE(dir.read(each.database).starts_with("SQLite"));
    }
  }
}

// quorlan-diagrams drawing the database: the listing's labels and digits.
TEST(ResultsDatabaseDiagrams, DrawsTheDatabaseWithTheListingsCasesAndDigits) {
  // The page and the table must show the listing's labels, 10 and 20, where the force table holds
  // the numbers 1 and 2. The count of 8 force lines is two cases of two elements with two ends.
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  testing::process_result run =
      testing::run_diagrams({"results.sqlite", "--csv", "table.csv"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = dir.read("diagrams.html");
  for (const char* part :
       {"<h1>Beam diagrams of <code>results.sqlite</code></h1>",
        "From the database <code>results.sqlite</code>", "load case 10<", "load case 20<",
        "2 elements · 3 grids · 2 load cases · 8 force lines"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // The "<" ends the label, so that "load case 10<" does not count as a match for case 1.
  EXPECT_EQ(page.find("load case 1<"), std::string::npos);
  std::string table = dir.read("table.csv");
  // The line breaks at both ends make this match a whole line: label, element, end, grid, three
  // coordinates and six values. 4.296577E+04 appears as 42965.77, and the negative zero keeps its
  // sign.
  EXPECT_NE(table.find("\r\n10,101,A,1,0,0,0,-9.757019e-05,1,42965.77,-0,0,0\r\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\r\n20,102,B,3,5,0,0,11,2,3,4,5,6\r\n"), std::string::npos) << table;
}

TEST(ResultsDatabaseDiagrams, RefusesToWriteOverTheDatabaseItReads) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  std::string database = dir.read("results.sqlite");
  // The file is spelled differently from the name it is read under, and must still be recognised.
  // With --csv the page has a harmless name of its own, yet it must not be written either.
  for (const char* option : {"-o", "--csv"}) {
    SCOPED_TRACE(option);
    testing::process_result run =
        testing::run_diagrams({"results.sqlite", option, "./results.sqlite"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorlan-diagrams: cannot write './results.sqlite': it is a file being read\n");
    EXPECT_EQ(dir.read("results.sqlite"), database);
    EXPECT_FALSE(std::filesystem::exists(dir.file("diagrams.html")));
  }
}

// A combination of the database's cases names them by the listing's labels,
// and its lines are the superposition of theirs at full precision.
TEST(ResultsDatabaseDiagrams, CombinesTheCasesByTheListingsLabels) {
  // The factors go with labels, so 1*20+2*10 is once the database's case 2 plus twice its case 1.
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  testing::process_result run = testing::run_diagrams(
      {"results.sqlite", "--combination=U=1*20+2*10", "--csv", "table.csv"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(dir.read("diagrams.html").find("<option value=\"U\">combination U</option>"),
            std::string::npos);
  // Element 102's end A: case 20's -2.2E+01 -2.0E+00 -3.0E+00 -4.0E+00
  // -5.0E+00 -6.0E+00 plus twice case 10's 3.000001E+01 1.0E+00 1.0E+01
  // 0.0E+00 0.0E+00 6.0E+00.
  std::string table = dir.read("table.csv");
  std::string prefix = "\r\nU,102,A,2,2.5,0.1234567,0,";
  std::size_t at = table.find(prefix);
  ASSERT_NE(at, std::string::npos) << table;
  // The prefix begins with the line break before the row, so the search for the next '\r' starts
  // two characters on. What lies between the prefix and that '\r' is the six values.
  std::string row = table.substr(at + prefix.size(), table.find('\r', at + 2) - at - prefix.size());
  std::vector<double> got;
  for (std::size_t from = 0; from <= row.size();) {
    // The last field has no comma after it, so the row's length takes its place. `from` then
    // becomes the size plus one and ends the loop. In "11,2" the fields start at 0 and 3, and
    // `from` ends at 5.
    std::size_t comma = std::min(row.find(',', from), row.size());
    got.push_back(std::strtod(row.substr(from, comma - from).c_str(), nullptr));
    from = comma + 1;
  }
  // The products and sums are done in doubles in the order the option names them, because the
  // comparison below is of bits. They come to about 38.00002, 0, 17, -4, -5 and 6.
  const std::vector<double> expected = {1 * -22.0 + 2 * std::strtod("3.000001E+01", nullptr),
                                        1 * -2.0 + 2 * 1.0,
                                        1 * -3.0 + 2 * 10.0,
                                        1 * -4.0 + 2 * 0.0,
                                        1 * -5.0 + 2 * 0.0,
                                        1 * -6.0 + 2 * 6.0};
  ASSERT_EQ(got.size(), expected.size()) << row;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(expected[i]))
        << row;
  }
  // A label met twice is one case with two pairs of every element.
  dir.write("again.lis", paged_listing("     SUBCASE 10", "     SUBCASE 10", ""));
  // Both cases of this listing carry the label 10, so elements 101 and 102 each have two pairs of
  // lines under it and a combination cannot tell which pair to take.
  ASSERT_EQ(run_with(dir, {"--database=again.sqlite", "again.lis"}).status, 0);
  struct refused {
    const char* database;
    const char* combination;
    int status;
    std::string err;
  };
  // Load case 1 is a number in the database but not a label, so naming it is a mistake in the
  // command line, with status 2 and a pointer to the help. The doubled pair is a matter of the
  // results and gives status 1.
  const refused rows[] = {
      {"results.sqlite", "--combination=U=1*1", 2,
       "quorlan-diagrams: combination 'U' names load case '1', which the results do not "
       "hold\nTry 'quorlan-diagrams --help'.\n"},
      {"again.sqlite", "--combination=U=2*10", 1,
       "quorlan-diagrams: combination 'U': element 101 has more than one pair of lines in "
       "load case 10\n"},
  };
  for (const refused& each : rows) {
    SCOPED_TRACE(each.combination);
    testing::process_result run =
        testing::run_diagrams({each.database, each.combination, "-o", "x.html"}, dir.path());
    EXPECT_EQ(run.status, each.status);
    EXPECT_EQ(run.err, each.err);
    EXPECT_FALSE(dir.exists("x.html"));
  }
}

// The CSV numbers read back with strtod as the database's doubles.
TEST(ResultsDatabaseDiagrams, WritesCsvNumbersThatReadBackAsTheDatabasesDoubles) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  ASSERT_EQ(testing::run_diagrams({"results.sqlite", "--csv", "table.csv"}, dir.path()).status, 0);
  std::vector<force_row> rows = force_rows(dir.file("results.sqlite"));
  std::string table = dir.read("table.csv");
  std::size_t at = table.find("\r\n") + 2;  // after the header
  // The CSV lines are taken in step with the database's rows, so this also requires them to be in
  // the same order.
  for (const force_row& row : rows) {
    std::size_t end = table.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> fields;
    for (std::size_t from = at;;) {
      std::size_t comma = table.find(',', from);
      // A comma beyond `end` belongs to a later line, and npos means that none is left. Either way
      // the field runs to the end of this line.
      if (comma == std::string::npos || comma > end) {
        fields.push_back(table.substr(from, end - from));
        break;
      }
      fields.push_back(table.substr(from, comma - from));
      from = comma + 1;
    }
    ASSERT_EQ(fields.size(), 13u);
    // Seven columns come before the values: label, element, end, grid, x, y and z. Value i is
    // therefore field 7 + i, and 13 fields make up the line.
    for (std::size_t i = 0; i < row.values.size(); ++i) {
      double back = std::strtod(fields[7 + i].c_str(), nullptr);
      // Comparing bits also tells -0.0 from 0.0 and catches a difference in the last place.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(row.values[i]))
          << fields[7 + i];
    }
    at = end + 2;
  }
}

TEST(ResultsDatabaseDiagrams, SaysWhichSourceItDrew) {
  testing::scratch_dir dir;
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  // No source is named here, although a database lies in the folder. The page must then be drawn
  // from the result files.
  ASSERT_EQ(testing::run_diagrams({"-o", "folder.html"}, dir.path()).status, 0);
  std::string page = dir.read("folder.html");
  // The working folder, not named, is named by its own name.
  std::string folder = std::filesystem::path(dir.path()).filename().string();
  EXPECT_NE(page.find("From the result files in the folder <code>" + folder + "</code>"),
            std::string::npos);
  EXPECT_EQ(page.find("From the database"), std::string::npos);
}

// A database edited after its run, with a force row of a case that the
// load_case table lacks, a table that skips a number, or an id beyond 32
// bits, stops the drawing with the reason, rather than drawing as many
// cases as a number says or a wrapped id as another.
TEST(ResultsDatabaseDiagrams, StopsAtCasesAndIdsThatQuorlanDoesNotWrite) {
  struct row {
    const char* edit;
    std::string reason;
  };
  auto force_row_of = [](const std::string& number) {
    return "a force row of load case " + number + ", which the load_case table does not hold";
  };
  // Several numbers are chosen to look valid once cut to 32 bits: 4294967297 would become 1 and
  // 4294967397 would become 101. Moving row 2 to case 2 puts end B of element 101 ahead of that
  // case's end A. SQLite itself would read 'n/a' as 0 and 1.5 as the integer 1, so the stored type
  // has to be looked at.
  const row rows[] = {
      {"UPDATE force SET load_case = 4294967295 WHERE rowid = 3", force_row_of("4294967295")},
      {"UPDATE force SET load_case = 4294967297 WHERE rowid = 3", force_row_of("4294967297")},
      {"UPDATE force SET load_case = 0 WHERE rowid = 1", force_row_of("0")},
      {"UPDATE force SET load_case = -1 WHERE rowid = 1", force_row_of("-1")},
      {"UPDATE force SET load_case = 3 WHERE rowid = 8", force_row_of("3")},
      {"UPDATE load_case SET number = 3 WHERE number = 2",
       "the load_case table does not number its cases 1, 2, 3, ..."},
      {"UPDATE load_case SET label = '10' WHERE number = 2",
       "the load_case table labels two cases '10'"},
      {"UPDATE force SET element = 4294967397 WHERE rowid = 1",
       "element 4294967397 lies beyond the 32-bit ids that quorlan writes"},
      {"INSERT INTO grid VALUES (4294967297, 0, 0, 0)",
       "grid 4294967297 lies beyond the 32-bit ids that quorlan writes"},
      {"UPDATE force SET grid = 999 WHERE rowid = 2",
       "a force row of grid 999, which the grid table does not hold"},
      {"UPDATE force SET \"end\" = 'X' WHERE rowid = 3",
       "a force row of end 'X', which is neither A nor B"},
      {"UPDATE force SET \"end\" = NULL WHERE rowid = 4",
       "a force row of end '', which is neither A nor B"},
      {"UPDATE force SET load_case = 2 WHERE rowid = 2",
       "an end-B line of element 101 without its end-A line before it"},
      // Values that SQLite would read as other numbers.
      {"UPDATE force SET bm1 = 'n/a' WHERE rowid = 1",
       "column 'bm1' holds text where a number belongs"},
      {"UPDATE force SET shear2 = x'00' WHERE rowid = 2",
       "column 'shear2' holds a blob where a number belongs"},
      {"UPDATE force SET element = NULL WHERE rowid = 3",
       "column 'element' holds NULL where an integer belongs"},
      {"UPDATE force SET load_case = 1.5 WHERE rowid = 5",
       "column 'load_case' holds a real where an integer belongs"},
      {"UPDATE grid SET z = '?' WHERE id = 2", "column 'z' holds text where a number belongs"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.edit);
    testing::scratch_dir dir;
    dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
    ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
    {
      // The edits need the tables the run wrote, so this mode has to open the file with its
      // contents kept. The block closes the connection before quorlan-diagrams reads the file.
      sqlite_database db(dir.file("results.sqlite"), sqlite_database::mode::create);
      db.run(each.edit);
      db.close();
    }
    // The listing is taken after the edit, so a page or a temporary file left by the stopped
    // drawing would make the second listing differ.
    std::string before = testing::folder_listing(dir.path());
    testing::process_result run = testing::run_diagrams({"results.sqlite"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorlan-diagrams: 'results.sqlite': " + each.reason + "\n");
    EXPECT_EQ(testing::folder_listing(dir.path()), before);
  }
}

TEST(ResultsDatabaseDiagrams, StopsAtADatabaseItCannotReadAndLeavesNothing) {
  testing::scratch_dir dir;
  // The length is given because the literal contains a zero byte, at which a plain conversion
  // would stop. The file thus starts as a database does, and what follows is no database.
  dir.write("broken.sqlite", std::string("SQLite format 3\0", 16) + std::string(4096, 'x'));
  testing::process_result run = testing::run_diagrams({"broken.sqlite"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("quorlan-diagrams: 'broken.sqlite': ")) << run.err;
  EXPECT_EQ(testing::folder_listing(dir.path()), "broken.sqlite");

  // One that may not be read is named as the database, not taken for a folder.
  dir.write("model.lis", paged_listing("     SUBCASE 10", "     SUBCASE 20", ""));
  ASSERT_EQ(run_with(dir, {"--database=results.sqlite", "model.lis"}).status, 0);
  ASSERT_EQ(::chmod(dir.file("results.sqlite").c_str(), 0), 0);
  // Another user has to be able to enter the folder, or the failure would come from the folder and
  // not from the file's own mode.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  testing::process_request request;
  // Root may read any file: there the program runs as nobody.
  if (::geteuid() == 0) {
    // These words come before the program's path, so setpriv gives up root and then starts it. For
    // an ordinary user argv begins with the program itself, and mode 0 is enough to stop the
    // reading.
    request.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  request.argv.insert(request.argv.end(), {QUORLAN_DIAGRAMS_BINARY, "-o", "-", "results.sqlite"});
  request.folder = dir.path();
  testing::process_result unreadable = testing::run_process(request);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "quorlan-diagrams: 'results.sqlite': Permission denied\n");
}

}  // namespace
}  // namespace quorlan
