// quorlan-diagrams run as a user runs it, in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "results/absolute_values_out.h"
#include "results/force_lines.h"
#include "support/beside_work.h"
#include "support/scratch_run.h"
#include "version.h"

namespace quorlan::testing {
namespace {

// Two elements, 1 from grid 10 (x 0) to 11 (x 1) and 2 from 11 to 12 (x 3).
const std::string summary = lines({
    "1 \t 10 \t  0.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t -4.0000e+001 \t  1.0000e+000 \t  "
    "2.0000e+001 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000  ",
    "1 \t 11 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t  3.0000e+001 \t  1.0000e+000 \t  "
    "2.0000e+001 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000",
    "2 \t 11 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  3.0000e+001 \t -5.0000e+000 \t "
    "-1.0000e+001 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000  ",
    "2 \t 12 \t  3.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t  0.0000e+000 \t -5.0000e+000 \t "
    "-1.0000e+001 \t  2.0000e+000 \t  0.0000e+000 \t  0.0000e+000",
});
// One line a grid: its number, x, the largest |BM1| and the largest |shear1| over the lines of the
// summary that end there. Grid 11 has shear1 20 from element 1 and -10 from element 2, hence 20.
// Grid 10's BM1 of -40 stands as 40. A change to the summary's values needs the same change here,
// since a test below expects a page without the word "disagree".
const std::string envelopes = lines({
    " 10 \t 0.00000e+000 \t 4.00000e+001 \t 2.00000e+001 ",
    " 11 \t 1.00000e+000 \t 3.00000e+001 \t 2.00000e+001 ",
    " 12 \t 3.00000e+000 \t 0.00000e+000 \t 1.00000e+001 ",
});

// Writes the two files a run reads. The envelope file is the same whatever summary is passed, so
// it matches only summaries with the values of the one above. Repeating that summary keeps the
// match, as more load cases with equal values leave the largest ones alone. An empty summary still
// leaves three grids, named by the envelope file.
void write_results(const scratch_dir& dir, const std::string& summary_text) {
  dir.write("beam_summary.out", summary_text);
  dir.write("absolute_values.out", envelopes);
}

// The whole of standard error for a run that ends with status 2. The messages expected with status
// 1, about files and their contents, have no second line pointing to the help.
std::string usage(const std::string& reason) {
  return "quorlan-diagrams: " + reason + "\nTry 'quorlan-diagrams --help'.\n";
}

// The rows share one folder that holds good results, so a run that went on in spite of its
// arguments would add a page or table to the listing. The listing is compared after each row,
// which ties a stray file to the arguments that left it.
TEST(QuorlanDiagrams, RefusesBadUsageAndCreatesNothing) {
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  // A missing argument and an empty one have different messages: "-o" at the end of the line
  // requires an argument, while "-o" with "" requires a file name. The view names are matched by
  // case, so "XZ" is refused although "xz" is a view.
  const std::vector<row> rows = {
      {{"--bogus"}, usage("unrecognized option '--bogus'")},
      {{"-x", "."}, usage("invalid option -- 'x'")},
      {{"-o"}, usage("option requires an argument -- 'o'")},
      {{".", "--csv"}, usage("option '--csv' requires an argument")},
      {{"--help=all"}, usage("option '--help' doesn't allow an argument")},
      {{".", "other"}, usage("extra operand 'other'")},
      {{"-o", "-", "--csv", "-"}, usage("the page and the CSV table cannot both go to '-'")},
      {{"--view"}, usage("option '--view' requires an argument")},
      {{"--view=top"}, usage("invalid view 'top' (xz, xy, yz, iso or auto)")},
      {{"--view", "XZ"}, usage("invalid view 'XZ' (xz, xy, yz, iso or auto)")},
      {{"--view="}, usage("invalid view '' (xz, xy, yz, iso or auto)")},
      {{"-o", ""}, usage("option '--output' requires a file name")},
      {{"--output="}, usage("option '--output' requires a file name")},
      {{".", "--csv="}, usage("option '--csv' requires a file name")},
      {{"--combinations="}, usage("option '--combinations' requires a file name")},
  };
  scratch_dir dir;
  write_results(dir, summary);
  for (const row& each : rows) {
    SCOPED_TRACE(each.err);
    process_result run = run_diagrams(each.args, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out");
  }
}

// The folder is empty, so both options must answer without results to read and without writing a
// page. The short "-V" is compared with the output of "--version" rather than with the text again.
TEST(QuorlanDiagrams, PrintsItsVersionAndHelp) {
  scratch_dir dir;
  process_result version = run_diagrams({"--version"}, dir.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorlan-diagrams " + std::string(program_version) + "\n");
  EXPECT_EQ(run_diagrams({"-V"}, dir.path()).out, version.out);
  process_result help = run_diagrams({"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: quorlan-diagrams [OPTION]... [DIR | DATABASE]\n"))
      << help.out;
  EXPECT_NE(help.out.find("is taken as load case k"), std::string::npos);
  EXPECT_EQ(folder_listing(dir.path()), "");
}

// Follows one small set of results through a plain run: first the page's summary counts, table of
// largest values and drawings, then the envelope tables, then the CSV table, and last the same
// page by other ways of naming input and output. The expected numbers can be read off the summary
// above: the largest |BM1| is the -40 of element 1 at grid 10, shown with its sign.
TEST(QuorlanDiagrams, DrawsTheResultsOfAFolder) {
  scratch_dir dir;
  write_results(dir, summary);
  // No folder is named, so the results are read from the working folder and the page goes to
  // diagrams.html there. Standard output and standard error must both stay empty on success.
  process_result run = run_diagrams({"--csv", "table.csv"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(folder_listing(dir.path()),
            "absolute_values.out beam_summary.out diagrams.html table.csv");
  std::string page = dir.read("diagrams.html");
  // Run in the folder without naming it, the page names it by its real name.
  std::string folder_name = std::filesystem::path(dir.path()).filename().string();
  EXPECT_NE(page.find("<title>Beam diagrams: " + folder_name + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Beam diagrams of <code>" + folder_name + "</code></h1>"),
            std::string::npos);
  for (const char* part : {
           "2 elements · 3 grids · 1 load case · 4 force lines",
           // One form per column: five significant digits, as %.4e writes them.
           "<tr id=\"largest-BM1\"><td>BM1</td><td>-4.0000e+01</td><td>1</td><td>10</td>"
           "<td>0.0000e+00</td><td>1</td></tr>",
           "<tr id=\"largest-BM2\"><td>BM2</td><td>-5.0000e+00</td><td>2</td><td>11</td>"
           "<td>1.0000e+00</td><td>1</td></tr>",
           "<tr id=\"largest-shear1\"><td>shear1</td><td>2.0000e+01</td><td>1</td><td>10</td>"
           "<td>0.0000e+00</td><td>1</td></tr>",
           // No units claimed.
           "<th>x</th>",
           "<text x=\"384\" y=\"274\" text-anchor=\"middle\" class=\"title\">x</text>",
           // One curve, named by its load case, and the selector.
           "<path class=\"curve\" data-case=\"1\" stroke=\"#1f77b4\"",
           "<select id=\"case-select\"><option value=\"all\">every drawn curve</option>"
           "<option value=\"1\">load case 1</option><option value=\"none\">the envelope "
           "alone</option></select>",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // The envelope tables, largest first: grid, x y z, the largest value with
  // its load case and element, the smallest with theirs, and the file's.
  const std::vector<std::string> bm1_rows = {
      "<tr><td>10</td><td>0.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>-4.0000e+01</td><td>1</td><td>1</td><td>-4.0000e+01</td><td>1</td><td>1</td>"
      "<td>4.0000e+01</td></tr>",
      "<tr><td>11</td><td>1.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>3.0000e+01</td><td>1</td><td>1</td><td>3.0000e+01</td><td>1</td><td>1</td>"
      "<td>3.0000e+01</td></tr>",
      "<tr><td>12</td><td>3.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>0.0000e+00</td><td>1</td><td>2</td><td>0.0000e+00</td><td>1</td><td>2</td>"
      "<td>0.0000e+00</td></tr>",
  };
  // Grid 11 shows why a row has two signed values: element 1 gives 20 and element 2 gives -10, so
  // they are its largest and its smallest. The rows go by the size of the value without its sign:
  // 20, 20, 10. Grids 10 and 11 tie at 20, and grid 10 is expected first. Grid 12 has one line,
  // whose -10 is both largest and smallest beside the file's 10.
  const std::vector<std::string> shear1_rows = {
      "<tr><td>10</td><td>0.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>2.0000e+01</td><td>1</td><td>1</td><td>2.0000e+01</td><td>1</td><td>1</td>"
      "<td>2.0000e+01</td></tr>",
      "<tr><td>11</td><td>1.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>2.0000e+01</td><td>1</td><td>1</td><td>-1.0000e+01</td><td>1</td><td>2</td>"
      "<td>2.0000e+01</td></tr>",
      "<tr><td>12</td><td>3.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
      "<td>-1.0000e+01</td><td>1</td><td>2</td><td>-1.0000e+01</td><td>1</td><td>2</td>"
      "<td>1.0000e+01</td></tr>",
  };
  for (const auto& [table, rows] :
       {std::pair{"envelope-BM1", bm1_rows}, std::pair{"envelope-shear1", shear1_rows}}) {
    std::size_t at = page.find(std::string("<table class=\"envelope\" id=\"") + table);
    ASSERT_NE(at, std::string::npos) << table;
    // Each search starts where the row before was found, so rows in the wrong order fail as
    // missing ones do. Once a row is missing, at becomes npos and the searches for the rows after
    // it fail too.
    for (const std::string& row : rows) {
      std::size_t next = page.find(row, at);
      EXPECT_NE(next, std::string::npos) << row;
      at = next;
    }
  }
  EXPECT_EQ(page.find("disagree"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);  // nothing fetched
  // One row for each force line, in the order of the summary, after a row of names. The numbers
  // are in their shortest form here, -40 rather than -4.0000e+001, and the rows end in a carriage
  // return and line feed.
  EXPECT_EQ(dir.read("table.csv"),
            "load_case,element,end,grid,x,y,z,BM1,BM2,shear1,shear2,value5,value6\r\n"
            "1,1,A,10,0,0,0,-40,1,20,2,0,0\r\n"
            "1,1,B,11,1,0,0,30,1,20,2,0,0\r\n"
            "1,2,A,11,1,0,0,30,-5,-10,2,0,0\r\n"
            "1,2,B,12,3,0,0,0,-5,-10,2,0,0\r\n");

  // The same results give the same bytes, into a file or to standard output.
  process_result again = run_diagrams({"-o", "-"}, dir.path());
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, page);
  // The page's relative name is taken from the working folder and not from the folder of results,
  // so copy.html lands here. As the folder is given as an operand this time, the heading repeats
  // it as it was given instead of showing its last part alone.
  scratch_dir elsewhere;
  EXPECT_EQ(run_diagrams({dir.path(), "--output=copy.html"}, elsewhere.path()).status, 0);
  EXPECT_EQ(folder_listing(elsewhere.path()), "copy.html");
  EXPECT_NE(
      elsewhere.read("copy.html").find("<h1>Beam diagrams of <code>" + dir.path() + "</code>"),
      std::string::npos);
}

// Writing over an existing page must replace what the file holds and nothing else about it. The
// page is reached through a symbolic link in another folder, which must still be a link with the
// same target afterwards. The table is an ordinary file. Both start with old text and mode 0600.
TEST(QuorlanDiagrams, WritesThroughALinkAndKeepsAPagesMode) {
  scratch_dir dir;
  write_results(dir, summary);
  std::filesystem::create_directory(dir.file("pages"));
  dir.write("pages/page.html", "old page\n");
  ASSERT_EQ(::chmod(dir.file("pages/page.html").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("pages/page.html", dir.file("page.html").c_str()), 0);
  dir.write("table.csv", "old table\n");
  ASSERT_EQ(::chmod(dir.file("table.csv").c_str(), 0600), 0);

  process_result run = run_diagrams({"-o", "page.html", "--csv", "table.csv"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("page.html")), "pages/page.html");
  EXPECT_TRUE(dir.read("pages/page.html").starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(dir.read("table.csv").starts_with("load_case,"));
  for (const char* name : {"pages/page.html", "table.csv"}) {
    SCOPED_TRACE(name);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps the permission bits with the set-id and sticky
    // bits. A file newly created under a common umask of 022 would show 0644, so a replacement
    // that did not carry the mode over would fail here.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
  // The listings catch a helper file left behind in the folder of the link or in that of its
  // target.
  EXPECT_EQ(folder_listing(dir.file("pages")), "page.html");
  EXPECT_EQ(folder_listing(dir.path()),
            "absolute_values.out beam_summary.out page.html pages table.csv");
}

TEST(QuorlanDiagrams, WritesADeviceInPlaceAndFailsWithItsReason) {
  scratch_dir dir;
  write_results(dir, summary);
  // Making a character device takes a privilege that many accounts lack, so the test is skipped
  // where mknod fails. The node is made inside the scratch folder under a plain relative name,
  // which lets the listing below cover it.
  if (::mknod(dir.file("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
    GTEST_SKIP() << "mknod of a character device: " << std::strerror(errno);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-o", "full"}, {"--csv", "full"}}) {
    SCOPED_TRACE(args[0]);
    process_result run = run_diagrams(args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorlan-diagrams: 'full': No space left on device\n");
    struct stat info {};
    // Uses lstat so that the entry itself is looked at. It must still be the character device: a
    // run that wrote a new file and renamed it over the name would leave a regular file there, and
    // would not meet the device's error either.
    ASSERT_EQ(::lstat(dir.file("full").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out full");
  }
}

TEST(QuorlanDiagrams, WritesIntoAFifo) {
  scratch_dir dir;
  write_results(dir, summary);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for reading waits until something opens it for writing, and the other way
  // round, so the reader has to run beside the program. Reading goes on until the writer closes
  // its end.
  testing::beside_work reader([&] {
    std::ifstream in(dir.file("fifo"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  process_result run = run_diagrams({"-o", "fifo"}, dir.path());
  // The reader fills received, so the test must wait for it to finish before looking at the text.
  reader.wait();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(received.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(received.ends_with("</html>\n")) << received.substr(received.size() - 20);
  EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out fifo");
}

// Standard output fails in three ways while the other output goes to a named file. Each way is
// tried with the page and with the table on standard output, and each must end in status 1 with
// the system's own reason.
TEST(QuorlanDiagrams, GivesTheReasonOfAFailedStandardOutput) {
  struct row {
    output_to out;
    std::string reason;
    int load_cases = 1;
  };
  // A closed standard output must not lend its descriptor to the other
  // file. A reader that leaves after a line is told of only when the page
  // or table outgrows what the pipe holds.
  for (const row& each : {row{output_to::full_device, "No space left on device"},
                          row{output_to::closed, "Bad file descriptor"},
                          row{output_to::pipe_read_once, "Broken pipe", 1000}}) {
    for (const char* option : {"-o", "--csv"}) {
      SCOPED_TRACE(each.reason + " " + option);
      bool page_out = option == std::string("-o");
      scratch_dir dir;
      std::string cases;
      // A repeated summary counts as a further load case of the same elements, so 1000 repeats
      // give 4000 force lines. That makes the output long enough to meet the broken pipe, while
      // the other two rows need a single case.
      for (int load_case = 0; load_case < each.load_cases; ++load_case) cases += summary;
      write_results(dir, cases);
      process_request request;
      request.argv = {QUORLAN_DIAGRAMS_BINARY, option, "-",
                      page_out ? "--csv=t.csv" : "--output=t.html"};
      request.folder = dir.path();
      request.out = each.out;
      process_result run = run_process(request);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "quorlan-diagrams: write error on standard output: " + each.reason + "\n");
      // The file named holds its own output alone, if anything.
      std::string other = dir.read(page_out ? "t.csv" : "t.html");
      // A table file must hold no page at all, so its search starts at 0. A page file starts with
      // the doctype itself, so its search starts at 1 and finds only a second page written into
      // it.
      EXPECT_EQ(other.find("<!DOCTYPE html>", page_out ? 0 : 1), std::string::npos);
      if (!page_out) {
        // A page file may be empty but not cut short. On a mismatch at most the last 40 characters
        // are printed, and min keeps the start of that tail inside a shorter text.
        EXPECT_TRUE(other.empty() || other.ends_with("</html>\n"))
            << other.substr(other.size() - std::min<std::size_t>(other.size(), 40));
      }
    }
  }
}

// An element the structure cannot hold is counted, not dropped unsaid.
TEST(QuorlanDiagrams, NotesTheElementsItCannotDrawOnTheStructure) {
  const std::string note_of_one =
      "<p class=\"note\">1 element is not drawn on the structure or along its beam lines: the "
      "first load case lacks the line of an end, or an end lies at inf, nan or beyond "
      "±1e38.</p>";
  // The text from element 2's end-B line to the end of the summary. Cutting as many characters off
  // the end below leaves element 2 with its end-A line alone.
  std::string second_b = summary.substr(summary.find("2 \t 12"));
  std::string nan_y = summary;
  // Finds the y field of element 1's end-B line. That line starts with "1 \t 11", and 20
  // characters on is the last digit of its x, so the next zero field is y.
  std::size_t y = nan_y.find("0.0000e+000", nan_y.find("1 \t 11") + 20);
  // Eight spaces and "nan" take the 11 characters of the number they replace, so the rest of the
  // line stays in its place.
  nan_y.replace(y, 11, "        nan");
  struct row {
    const char* what;
    std::string summary;
    bool noted;
  };
  for (const row& each : {row{"every end drawn", summary, false},
                          row{"element 2 without its end B",
                              summary.substr(0, summary.size() - second_b.size()), true},
                          row{"element 1's end B at y nan", nan_y, true}}) {
    SCOPED_TRACE(each.what);
    scratch_dir dir;
    write_results(dir, each.summary);
    ASSERT_EQ(run_diagrams({}, dir.path()).status, 0);
    std::string page = dir.read("diagrams.html");
    EXPECT_EQ(page.find(note_of_one) != std::string::npos, each.noted);
  }
}

// An empty summary is a result without force lines, and the run succeeds. The three grids come
// from the envelope file alone. The page then says that the summary holds nothing and has no
// drawing, not even an empty one.
TEST(QuorlanDiagrams, SaysSoWhenThereAreNoForceLines) {
  scratch_dir dir;
  write_results(dir, "");
  process_result run = run_diagrams({}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = dir.read("diagrams.html");
  EXPECT_NE(page.find("0 elements · 3 grids · 0 load cases · 0 force lines"), std::string::npos);
  EXPECT_NE(page.find("<code>beam_summary.out</code> holds no force lines."), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

TEST(QuorlanDiagrams, StopsAtBadInputAndLeavesNothingBehind) {
  struct row {
    std::string summary;  // empty: no beam_summary.out
    bool envelopes;
    std::string err;
  };
  std::string bad_third = summary.substr(0, summary.find("2 \t 12")) + "2 \t 12 \t oops\n";
  // The messages name the files through the folder as it was given, "sub/". The number 4294967297
  // is 2^32 + 1, which would become element 1 if it were cut to 32 bits, so it must be refused
  // rather than wrapped. The last row starts with element 1's end-B line, which has no end-A line
  // before it.
  const std::vector<row> rows = {
      {"", true, "quorlan-diagrams: 'sub/beam_summary.out': No such file or directory\n"},
      {summary, false, "quorlan-diagrams: 'sub/absolute_values.out': No such file or directory\n"},
      {bad_third, true,
       "quorlan-diagrams: sub/beam_summary.out:4: not a line of beam_summary.out\n"},
      {"4294967297" + summary.substr(1), true,
       "quorlan-diagrams: sub/beam_summary.out:1: not a line of beam_summary.out\n"},
      {lines({summary.substr(summary.find("1 \t 11"))}), true,
       "quorlan-diagrams: sub/beam_summary.out:1: an end-B line of element 1 without its end-A "
       "line before it\n"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.err);
    scratch_dir dir;
    std::string sub = dir.file("sub");
    std::filesystem::create_directory(sub);
    if (!each.summary.empty()) dir.write("sub/beam_summary.out", each.summary);
    if (each.envelopes) dir.write("sub/absolute_values.out", envelopes);
    // Taken before the run, as the rows start with different files. The same listing afterwards
    // means that neither the page nor the table, both bound for this folder, was left there.
    std::string before = folder_listing(sub);
    process_result run = run_diagrams({"sub", "--csv", "sub/table.csv"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(sub), before);
  }
}

// An output that is a file being read would replace it (a result file, or a
// combinations file, read before), and one file named
// for both outputs would keep only the page: both stop the run before it
// writes anything.
TEST(QuorlanDiagrams, RefusesToWriteOverItsResultsOrBothOutputsToOneFile) {
  const std::string over = "quorlan-diagrams: cannot write '";
  const std::string read = "': it is a file being read\n";
  const std::string both = "quorlan-diagrams: the page and the CSV table cannot both go to '";
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  // Files are recognised by what a name leads to, not by its spelling: a path through "..", a link
  // to the summary and "./page.html" are all caught. In the row with sub/diagrams.html no page is
  // named, and the table meets the page's default place in the folder of results. The messages
  // name the file as the user wrote it; for two outputs that is the table's name, or the page's
  // where the table's is "-".
  const std::vector<row> rows = {
      {{"-o", "sub/beam_summary.out"}, over + "sub/beam_summary.out" + read},
      {{"--csv", "sub/../sub/./absolute_values.out"},
       over + "sub/../sub/./absolute_values.out" + read},
      {{"-o", "link.html"}, over + "link.html" + read},
      {{"--combinations", "c.txt", "--csv", "c.txt"}, over + "c.txt" + read},
      {{"-o", "page.html", "--csv", "./page.html"}, both + "./page.html'\n"},
      {{"--csv", "sub/diagrams.html"}, both + "sub/diagrams.html'\n"},
      // A link to a page not written yet.
      {{"-o", "page.html", "--csv", "to_page.csv"}, both + "to_page.csv'\n"},
      // Standard output by a name of its file, as "-" twice is bad usage.
      {{"-o", "/dev/stdout", "--csv", "-"}, both + "/dev/stdout'\n"},
      {{"-o", "-", "--csv", "/dev/fd/1"}, both + "/dev/fd/1'\n"},
      // A FIFO's reader keeps both, as a pipe's does.
      {{"-o", "fifo", "--csv", "./fifo"}, both + "./fifo'\n"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.err);
    scratch_dir dir;
    std::string sub = dir.file("sub");
    std::filesystem::create_directory(sub);
    dir.write("sub/beam_summary.out", summary);
    dir.write("sub/absolute_values.out", envelopes);
    std::filesystem::create_symlink("sub/beam_summary.out", dir.file("link.html"));
    std::filesystem::create_symlink("page.html", dir.file("to_page.csv"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    dir.write("c.txt", "U = 2*1\n");
    // Lists both folders in one string, so a new file in either one shows up. The link to
    // page.html points nowhere before the run and must still do so after it.
    std::string before = folder_listing(dir.path()) + " / " + folder_listing(sub);
    std::vector<std::string> args = each.args;
    args.push_back("sub");
    process_result run = run_diagrams(args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(dir.path()) + " / " + folder_listing(sub), before);
    // The listings compare names alone, and a file that was overwritten keeps its name, so the
    // contents are compared too.
    EXPECT_EQ(dir.read("sub/beam_summary.out"), summary);
    EXPECT_EQ(dir.read("sub/absolute_values.out"), envelopes);
    EXPECT_EQ(dir.read("c.txt"), "U = 2*1\n");
  }

  // Two names of standard output, a pipe here, which keeps both, are one stream.
  scratch_dir dir;
  // Uses a process_request because the kind of standard output matters here. The other names of
  // standard output in the table above are tried as run_diagrams sets it up, and here it is a
  // pipe.
  write_results(dir, summary);
  process_request request;
  request.argv = {QUORLAN_DIAGRAMS_BINARY, "-o", "/dev/stdout", "--csv", "/dev/fd/1"};
  request.folder = dir.path();
  request.out = output_to::pipe_read_once;
  process_result piped = run_process(request);
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err, both + "/dev/fd/1'\n");

  // And a terminal, which script(1) gives the program as standard output.
  request.argv = {"script", "-qec",
                  std::string(QUORLAN_DIAGRAMS_BINARY) + " -o /dev/stdout --csv=- .", "/dev/null"};
  // The program's standard output and standard error both go to the terminal that script(1) makes,
  // and script copies them to its own standard output, so the message is looked for in out.
  request.out = output_to::kept;
  process_result on_terminal = run_process(request);
  // A failure without the program's name in the output is taken as script(1) missing or unable to
  // open a terminal, and skips the test. A failure that names the program goes on to the checks.
  if (on_terminal.status != 0 && on_terminal.out.find("quorlan-diagrams") == std::string::npos) {
    GTEST_SKIP() << "no terminal from script(1): " << on_terminal.out << on_terminal.err;
  }
  EXPECT_EQ(on_terminal.status, 1);
  // The text is matched without its line end, since a terminal commonly turns a line feed into a
  // carriage return and line feed.
  EXPECT_NE(on_terminal.out.find(both + "/dev/stdout'"), std::string::npos) << on_terminal.out;
}

// The summary above as load case 1, and a load case 2 of the same elements.
const std::string two_cases =
    summary +
    lines({
        "1 \t 10 \t  0.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t  1.0000e+001 \t  2.0000e+000 "
        "\t "
        "-4.0000e+000 \t  5.0000e-001 \t  0.0000e+000 \t  0.0000e+000  ",
        "1 \t 11 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t -2.0000e+001 \t  2.0000e+000 \t "
        "-4.0000e+000 \t  5.0000e-001 \t  0.0000e+000 \t  0.0000e+000",
        "2 \t 11 \t  1.0000e+000 \t  0.0000e+000 \t  0.0000e+000 \t -2.0000e+001 \t  3.0000e+000 "
        "\t  "
        "6.0000e+000 \t  5.0000e-001 \t  0.0000e+000 \t  0.0000e+000  ",
        "2 \t 12 \t  3.0000e+000 \t  0.0000e+000 \t  0.0000e+000\t  5.0000e+000 \t  3.0000e+000 \t "
        " "
        "6.0000e+000 \t  5.0000e-001 \t  0.0000e+000 \t  0.0000e+000",
    });
// The largest values without sign over both load cases. Only grid 12's BM1 differs from the
// envelopes of case 1 alone: 0 in case 1 and 5 in case 2 give 5. Its shear1 stays 10, as case 2
// has 6 there.
const std::string two_case_envelopes = lines({
    " 10 \t 0.00000e+000 \t 4.00000e+001 \t 2.00000e+001 ",
    " 11 \t 1.00000e+000 \t 3.00000e+001 \t 2.00000e+001 ",
    " 12 \t 3.00000e+000 \t 5.00000e+000 \t 1.00000e+001 ",
});

// A CSV row of a combination, its numbers as printf's "%.17g" writes them.
std::string csv_row(const std::string& label, const std::string& place,
                    const std::vector<double>& forces) {
  // The place is passed as ready text from element to z, so the label, the place and the six
  // forces make up the 13 columns of the table.
  std::string row = label + "," + place;
  for (double force : forces) {
    // Seventeen significant digits are enough to read any double back unchanged. The longest such
    // text has 24 characters, as in -1.7976931348623157e+308, so it fits with its end mark.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", force);
    row += std::string(",") + text;
  }
  return row + "\r\n";
}

// Gives one combination on the command line and one in a file that also has a comment line and an
// empty line, then follows both into the table and the page. Each combined value is the sum of
// factor times value over the load cases, line by line for each element and end.
TEST(QuorlanDiagrams, SuperposesTheCasesOfACombination) {
  scratch_dir dir;
  dir.write("beam_summary.out", two_cases);
  dir.write("absolute_values.out", two_case_envelopes);
  dir.write("more.txt", "# serviceability\nD = 0.1*1 + 0.2*2\n\n");
  process_result run = run_diagrams(
      {"--combination", "ULS=1.5*1+2*2", "--combinations", "more.txt", "--csv", "t.csv"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  // ULS by hand: element 1's end A has BM1 1.5 * -40 + 2 * 10 = -40, BM2
  // 1.5 * 1 + 2 * 2 = 5.5, shear1 1.5 * 20 + 2 * -4 = 22, shear2
  // 1.5 * 2 + 2 * 0.5 = 4; D's sums are not exact in binary and are
  // written to full precision.
  std::string place_1a = "1,A,10,0,0,0";
  std::string place_1b = "1,B,11,1,0,0";
  std::string place_2a = "2,A,11,1,0,0";
  std::string place_2b = "2,B,12,3,0,0";
  // The combinations follow the load cases, ULS before D, with their names in the first column.
  // D's values are worked out in doubles by the same products and sums and compared digit by
  // digit. A rounded literal would not do: 0.1 * 2 + 0.2 * 0.5, its shear2, is written
  // 0.30000000000000004 and not 0.3.
  EXPECT_EQ(dir.read("t.csv"),
            "load_case,element,end,grid,x,y,z,BM1,BM2,shear1,shear2,value5,value6\r\n"
            "1,1,A,10,0,0,0,-40,1,20,2,0,0\r\n"
            "1,1,B,11,1,0,0,30,1,20,2,0,0\r\n"
            "1,2,A,11,1,0,0,30,-5,-10,2,0,0\r\n"
            "1,2,B,12,3,0,0,0,-5,-10,2,0,0\r\n"
            "2,1,A,10,0,0,0,10,2,-4,0.5,0,0\r\n"
            "2,1,B,11,1,0,0,-20,2,-4,0.5,0,0\r\n"
            "2,2,A,11,1,0,0,-20,3,6,0.5,0,0\r\n"
            "2,2,B,12,3,0,0,5,3,6,0.5,0,0\r\n"
            "ULS,1,A,10,0,0,0,-40,5.5,22,4,0,0\r\n"
            "ULS,1,B,11,1,0,0,5,5.5,22,4,0,0\r\n"
            "ULS,2,A,11,1,0,0,5,-1.5,-3,4,0,0\r\n"
            "ULS,2,B,12,3,0,0,10,-1.5,-3,4,0,0\r\n" +
                csv_row("D", place_1a,
                        {0.1 * -40 + 0.2 * 10, 0.1 * 1 + 0.2 * 2, 0.1 * 20 + 0.2 * -4,
                         0.1 * 2 + 0.2 * 0.5, 0, 0}) +
                csv_row("D", place_1b,
                        {0.1 * 30 + 0.2 * -20, 0.1 * 1 + 0.2 * 2, 0.1 * 20 + 0.2 * -4,
                         0.1 * 2 + 0.2 * 0.5, 0, 0}) +
                csv_row("D", place_2a,
                        {0.1 * 30 + 0.2 * -20, 0.1 * -5 + 0.2 * 3, 0.1 * -10 + 0.2 * 6,
                         0.1 * 2 + 0.2 * 0.5, 0, 0}) +
                csv_row("D", place_2b,
                        {0.1 * 0 + 0.2 * 5, 0.1 * -5 + 0.2 * 3, 0.1 * -10 + 0.2 * 6,
                         0.1 * 2 + 0.2 * 0.5, 0, 0}));
  std::string page = dir.read("diagrams.html");
  // The 8 force lines are two cases of two elements with two ends. The rows that the combinations
  // add to the table are not counted among them.
  for (const char* part : {
           "2 elements · 3 grids · 2 load cases · 2 combinations · 8 force lines",
           "superposition holds for a linear analysis",
           "<li><code>ULS = 1.5 × 1 + 2 × 2</code></li><li><code>D = 0.1 × 1 + 0.2 × 2</code>",
           "<option value=\"ULS\">combination ULS</option>",
           "<path class=\"curve\" data-kind=\"combination\" data-case=\"ULS\"",
           "<path class=\"curve\" data-kind=\"combination\" data-case=\"D\"",
           // Grid 12's BM1 runs from 0 (case 1) to ULS's 10, which governs
           // the largest; the file's |max| is the cases' 5.
           "<tr><td>12</td><td>3.0000e+00</td><td>0.0000e+00</td><td>0.0000e+00</td>"
           "<td>1.0000e+01</td><td>ULS</td><td>2</td><td>0.0000e+00</td><td>1</td><td>2</td>"
           "<td>5.0000e+00</td></tr>",
           // The largest |shear1| is ULS's 22 at element 1's end A.
           "<tr id=\"largest-shear1\"><td>shear1</td><td>2.2000e+01</td><td>1</td><td>10</td>"
           "<td>0.0000e+00</td><td>ULS</td></tr>",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // ULS reaches 10 at grid 12, where the envelope file has 5, and this must not count as a
  // disagreement: the file is held against the load cases and not the combinations.
  EXPECT_EQ(page.find("disagree"), std::string::npos);
}

TEST(QuorlanDiagrams, RefusesABadCombinationAndWritesNothing) {
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  // The results hold load cases 1 and 2, which is why a combination of case 3 and one named "2"
  // are refused. An error in a combinations file is given with the file's name and line before the
  // message that the option would give. Bad units are checked here too, as they end the run in the
  // same way.
  const std::vector<row> rows = {
      {{"--combination", "ULS"}, usage("bad combination 'ULS': NAME=EXPR expected")},
      {{"--combination=U=x*1"}, usage("bad combination 'U=x*1': bad factor 'x'")},
      {{"--combination=U=1*1*2"},
       usage("bad combination 'U=1*1*2': '+' or '-' expected before "
             "'*2'")},
      {{"--combination=U=1*3"},
       usage("combination 'U' names load case '3', which the results do not hold")},
      {{"--combination=U=1*1", "--combination=U=2*2"}, usage("combination 'U' given twice")},
      {{"--combination=2=1*1"}, usage("combination '2' is named as a load case")},
      {{"--combinations", "bad.txt"},
       usage("bad.txt:2: bad combination 'B=1*1+': a factor expected before ''")},
      {{"--units=kN"}, usage("bad units 'kN': FORCE,LENGTH expected, such as kN,m")},
      {{"--units", "kN,m,s"}, usage("bad units 'kN,m,s': FORCE,LENGTH expected, such as kN,m")},
  };
  scratch_dir dir;
  dir.write("beam_summary.out", two_cases);
  dir.write("absolute_values.out", two_case_envelopes);
  // The second line is the bad one. Its comment and the space before it are not part of the
  // combination, so the message quotes B=1*1+ and nothing after the plus sign.
  dir.write("bad.txt", "A=1*1\nB=1*1+ # cut short\n");
  for (const row& each : rows) {
    SCOPED_TRACE(each.err);
    std::vector<std::string> args = each.args;
    // Asks each run for a table as well, so that one begun before the refusal would show in the
    // listing.
    args.insert(args.end(), {"--csv", "t.csv"});
    process_result run = run_diagrams(args, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out bad.txt beam_summary.out");
  }
}

// The table to standard output, or to a device or FIFO, is held until the
// run has done its job: a summary far larger than the table's buffer whose
// reading fails at its end sends none of it.
TEST(QuorlanDiagrams, SendsNoTableWhenTheRunFailsLate) {
  std::string many_cases;
  for (int pair = 0; pair < 5000; ++pair) many_cases += two_cases;
  struct row {
    std::vector<std::string> args;
    std::string summary;
    int status;
    std::string err;
  };
  // Both runs fail only once the summary has been read to its end. That load case 99999 is missing
  // is known when no more cases follow, and it counts as bad usage with status 2. The bad last
  // line is an error of the input, with status 1.
  const row rows[] = {
      {{"--combination=U=1*99999"},
       many_cases,
       2,
       usage("combination 'U' names load case '99999', which the results do not hold")},
      {{},
       many_cases + "a line of no summary\n",
       1,
       "quorlan-diagrams: beam_summary.out:40001: not a line of beam_summary.out\n"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.err);
    scratch_dir dir;
    dir.write("beam_summary.out", each.summary);
    dir.write("absolute_values.out", two_case_envelopes);
    std::vector<std::string> args = each.args;
    args.push_back("--csv=-");
    process_result run = run_diagrams(args, dir.path());
    EXPECT_EQ(run.status, each.status);
    // Compares the size rather than the text, so that a failure prints a number instead of a long
    // table.
    EXPECT_EQ(run.out.size(), 0u);
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out");
  }

  // The table cannot be held where TMPDIR names no folder.
  scratch_dir dir;
  write_results(dir, summary);
  process_request request;
  // Started through env, which sets TMPDIR for this one run and leaves the test's own environment
  // as it is. The results are good, so the folder that does not exist is the one reason to fail.
  request.argv = {"env", "TMPDIR=" + dir.file("missing"), QUORLAN_DIAGRAMS_BINARY, "--csv=-"};
  request.folder = dir.path();
  process_result run = run_process(request);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quorlan-diagrams: cannot hold the table in " + dir.file("missing") +
                         ": No such file or directory\n");
  EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out");
}

// The cut at the last "2 \t 11" drops both of element 2's lines in load case 2, while its lines in
// case 1 stay. A combination that needs the missing pair must stop the run and name the element
// and the case, rather than count them as zero.
TEST(QuorlanDiagrams, StopsWhenACombinationLacksALineOrItsFile) {
  scratch_dir dir;
  // Element 2 has no load case 2.
  dir.write("beam_summary.out", two_cases.substr(0, two_cases.rfind("2 \t 11")));
  dir.write("absolute_values.out", two_case_envelopes);
  // Whether or not another of its cases or combinations holds the element.
  for (const char* combination : {"--combination=U=1*1+1*2", "--combination=U=1*2"}) {
    SCOPED_TRACE(combination);
    process_result run = run_diagrams({combination, "--csv", "t.csv"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorlan-diagrams: combination 'U': element 2 has no pair of lines in load case 2\n");
  }
  // A combinations file that cannot be opened gives status 1, as a missing result file does, and
  // not the status 2 of a badly written combination.
  process_result missing = run_diagrams({"--combinations=none.txt"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorlan-diagrams: 'none.txt': No such file or directory\n");
  EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out");
}

// Units are the user's text: wherever the page names them, they stay text.
TEST(QuorlanDiagrams, NamesTheUnitsGiven) {
  struct row {
    const char* units;
    const char* force;   // as the page writes it
    const char* length;  // as the page writes it
  };
  // The second row splits at its comma into a force and a length that hold a tag, an ampersand and
  // quotes. The page must write them as entities, also where the two are joined into the unit of a
  // moment.
  const row rows[] = {{"kN,m", "kN", "m"},
                      {"<b>kN,m&\"mm\"", "&lt;b&gt;kN", "m&amp;&quot;mm&quot;"}};
  scratch_dir dir;
  write_results(dir, summary);
  for (const row& each : rows) {
    SCOPED_TRACE(each.units);
    process_result run =
        run_diagrams({std::string("--units=") + each.units, "-o", "-"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string force = each.force;
    // BM1 and BM2 take force times length, shear1 and shear2 the force alone, and coordinates the
    // length. The parts below look for these in the tables, the headings and the titles of the
    // drawings.
    const std::string moment = force + "·" + each.length;
    const std::string length = each.length;
    for (const std::string& part : {
             "<td>BM1 (" + moment + ")</td>",
             "<td>BM2 (" + moment + ")</td>",
             "<td>shear1 (" + force + ")</td>",
             "<td>shear2 (" + force + ")</td>",
             "<th>x (" + length + ")</th><th>y (" + length + ")</th><th>z (" + length + ")</th>",
             "<h2>Envelope of BM1 (" + moment + "), largest first</h2>",
             "<h2>Envelope of shear1 (" + force + "), largest first</h2>",
             "class=\"title\">x (" + length + ")</text>",
             "transform=\"rotate(-90 16 119)\">BM1 (" + moment + ")</text>",
             "transform=\"rotate(-90 16 119)\">shear2 (" + force + ")</text>",
         }) {
      EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    // Covers the places that the parts above do not name: a tag from the units that slipped
    // through anywhere on the page would be found here.
    EXPECT_EQ(run.out.find("<b>"), std::string::npos);
  }
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // Moves on by one character after each find, so matches that overlap would be counted
  // separately: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The structure view's group of one case or combination and quantity.
std::string structure_group(const std::string& page, const std::string& label,
                            const std::string& quantity) {
  std::size_t view = page.find("<svg class=\"structure\"");
  // Starts at the first structure drawing, as the charts have data-case attributes too. When there
  // is no such drawing, view is npos, the search from there finds nothing, and the result is the
  // empty string. The group is cut at the next "</g>", so it must hold no group of its own.
  std::size_t at =
      page.find("data-case=\"" + label + "\" data-quantity=\"" + quantity + "\"", view);
  if (view == std::string::npos || at == std::string::npos) return "";
  return page.substr(at, page.find("</g>", at) - at);
}

// A portal's column 1 from grid 1 (z 0) to 2 (z 3) and beam 2 from grid 2
// to 3 (x 4), two load cases; BM1 by end per case, BM2 a tenth of it.
void write_portal(const scratch_dir& dir) {
  struct end_values {
    double bm1_a, bm1_b;
  };
  // Indexed by load case, then element, with the values at end A and end B. In case 1 the column
  // runs from -4 to 2 and the beam from 2 to 6, so the two agree at grid 2, as they do at -3 in
  // case 2.
  const end_values cases[2][2] = {{{-4, 2}, {2, 6}}, {{1, -3}, {-3, 0.5}}};
  const double places[3][3] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}};
  std::string text;
  for (int load_case = 0; load_case < 2; ++load_case) {
    for (int element = 1; element <= 2; ++element) {
      const end_values& values = cases[load_case][element - 1];
      for (int end = 0; end < 2; ++end) {
        // Element 1 joins grids 1 and 2 and element 2 joins grids 2 and 3, so end A has the
        // element's own number as its grid and end B the next one.
        int grid = element + end;
        double bm1 = end == 0 ? values.bm1_a : values.bm1_b;
        force_fields forces{exponential_field(bm1), exponential_field(bm1 / 10),
                            exponential_field(0),   exponential_field(0),
                            exponential_field(0),   exponential_field(0)};
        const double* at = places[grid - 1];
        append_summary_line(text, end == 0 ? element_end::a : element_end::b, element, grid,
                            coordinate_fields(at[0], at[1], at[2]), forces);
      }
    }
  }
  // The envelope lines have each grid's x and zeros for the largest values, which are not those of
  // the moments above. The tests on this portal look at what is drawn from the summary.
  std::string grids;
  for (int grid = 1; grid <= 3; ++grid)
    append_envelope_line(grids, grid, places[grid - 1][0], 0, 0);
  dir.write("beam_summary.out", text);
  dir.write("absolute_values.out", grids);
}

TEST(QuorlanDiagrams, DrawsACombinationOnTheStructureAsItsCasesSuperposed) {
  scratch_dir dir;
  write_portal(dir);
  ASSERT_EQ(run_diagrams({"--combination", "U=1.5*1+2*2"}, dir.path()).status, 0);
  std::string page = dir.read("diagrams.html");
  // U by hand: the column's BM1 1.5 * -4 + 2 * 1 = -4 at end A and
  // 1.5 * 2 + 2 * -3 = -3 at end B; the beam's 1.5 * 2 + 2 * -3 = -3 and
  // 1.5 * 6 + 2 * 0.5 = 10; BM2 a tenth of them.
  struct drawn {
    std::string label, quantity, column, beam;
  };
  // Besides U, the groups of the two load cases must keep their own values. The values are written
  // short, so U's BM2 of -0.4 must appear without the digits that sums of doubles can leave at the
  // end.
  for (const drawn& each : std::vector<drawn>{
           {"U", "BM1", "-4 -3", "-3 10"},
           {"U", "BM2", "-0.4 -0.3", "-0.3 1"},
           {"1", "BM1", "-4 2", "2 6"},
           {"2", "BM1", "1 -3", "-3 0.5"},
       }) {
    std::string group = structure_group(page, each.label, each.quantity);
    EXPECT_NE(group.find("data-element=\"1\" data-v=\"" + each.column + "\""), std::string::npos)
        << each.label << " " << each.quantity << ": " << group;
    EXPECT_NE(group.find("data-element=\"2\" data-v=\"" + each.beam + "\""), std::string::npos)
        << each.label << " " << each.quantity << ": " << group;
  }
}

// The curve paths of the chart with `id`, one a string from its data-case.
std::vector<std::string> chart_curves(const std::string& page, const std::string& id) {
  std::vector<std::string> curves;
  // An id that is not on the page leaves at and end both npos, so the loop does not run and the
  // result is empty. Otherwise end keeps the loop inside this chart: the next curve on the page
  // may belong to a later one.
  std::size_t at = page.find("id=\"" + id + "\"");
  std::size_t end = page.find("</svg>", at);
  for (at = page.find("<path class=\"curve\"", at); at < end;
       at = page.find("<path class=\"curve\"", at + 1)) {
    // Starting at data-case leaves out the data-kind attribute that a combination's path has
    // before it, so the curves of cases and combinations can be compared in the same form.
    std::size_t from = page.find("data-case=", at);
    curves.push_back(page.substr(from, page.find("/>", at) - from));
  }
  return curves;
}

TEST(QuorlanDiagrams, DrawsTheCombinationsAlongEachBeamLine) {
  scratch_dir dir;
  write_portal(dir);
  // Line 1 is the beam (length 4), line 2 the column; each point is
  // "element grid distance value". U's BM1 by hand as above.
  ASSERT_EQ(run_diagrams({"--combination", "U=1.5*1+2*2"}, dir.path()).status, 0);
  std::string page = dir.read("diagrams.html");
  std::vector<std::string> beam = chart_curves(page, "line-1-BM1");
  ASSERT_EQ(beam.size(), 3u) << page;
  // In the order of their colours: case 1, case 2, then U.
  EXPECT_NE(beam[0].find("data-p=\"2 2 0 2;2 3 4 6\""), std::string::npos) << beam[0];
  EXPECT_NE(beam[1].find("data-p=\"2 2 0 -3;2 3 4 0.5\""), std::string::npos) << beam[1];
  EXPECT_EQ(beam[2].substr(0, 14), "data-case=\"U\" ");
  EXPECT_NE(beam[2].find("data-p=\"2 2 0 -3;2 3 4 10\""), std::string::npos) << beam[2];
  // The column runs up from grid 1 to grid 2, so its distances are 0 and 3, the z of its ends. U's
  // BM2 is a tenth of its BM1 there, -0.4 and -0.3.
  std::vector<std::string> column = chart_curves(page, "line-2-BM2");
  ASSERT_EQ(column.size(), 3u) << page;
  EXPECT_NE(column[2].find("data-p=\"1 1 0 -0.4;1 2 3 -0.3\""), std::string::npos) << column[2];

  // Ten combinations take every colour: each line draws all ten.
  std::vector<std::string> ten;
  for (int k = 1; k <= 10; ++k)
    ten.push_back("--combination=C" + std::to_string(k) + "=" + std::to_string(k) + "*1");
  ten.push_back("-o");
  ten.push_back("ten.html");
  ASSERT_EQ(run_diagrams(ten, dir.path()).status, 0);
  std::string tens = dir.read("ten.html");
  for (const char* id : {"line-1-BM1", "line-2-shear2"}) {
    std::vector<std::string> curves = chart_curves(tens, id);
    // Ten curves and not twelve: with ten combinations the two load cases are not drawn on the
    // line. C10 is ten times case 1, which takes the beam's BM1 of 2 and 6 to the 20 and 60 below.
    ASSERT_EQ(curves.size(), 10u) << id;
    EXPECT_EQ(curves[9].substr(0, 16), "data-case=\"C10\" ") << id;
  }
  EXPECT_NE(chart_curves(tens, "line-1-BM1")[9].find("data-p=\"2 2 0 20;2 3 4 60\""),
            std::string::npos);
}

// Runs the example first to make its result files, then draws them without naming a view. The page
// must choose x-z for this frame by itself, show that view alone and draw a chart for each beam
// line.
TEST(QuorlanDiagrams, DrawsThePlaneFrameOfTheExamplesInItsPlane) {
  scratch_dir dir;
  ASSERT_EQ(run_on(dir, QUORLAN_SOURCE_DIR "/examples/plane_frame.lis").status, 0);
  ASSERT_EQ(run_diagrams({}, dir.path()).status, 0);
  std::string page = dir.read("diagrams.html");
  // The closing quote right after "structure" keeps views that are on the page but hidden out of
  // this count, since their class has a second word.
  EXPECT_EQ(count(page, "<svg class=\"structure\""), 1u);
  EXPECT_EQ(count(page, "<svg class=\"structure\" data-view=\"xz\""), 1u);
  std::size_t members = page.find("<g class=\"members\">");
  std::string lines = page.substr(members, page.find("</g>", members) - members);
  for (int element : {101, 102, 103, 104, 105, 106, 201, 202, 203, 204}) {
    EXPECT_EQ(count(lines, std::string("data-element=\"") + std::to_string(element) + "\""), 1u)
        << element;
  }
  // Not one line along x: the diagrams go along its five beam lines.
  EXPECT_EQ(page.find("id=\"diagram-BM1\""), std::string::npos);
  // Five beam lines with a chart for each of the four quantities, 20 in all.
  EXPECT_EQ(count(page, "<svg class=\"diagram\" id=\"line-"), 5u * 4);
  // BM1 and shear1 of each line carry the signed envelope's band.
  EXPECT_EQ(count(page,
                  "<path class=\"envelope\" data-curve=\"envelope\" data-fields=\"grid,"
                  "distance,"),
            5u * 2);
  EXPECT_NE(page.find("<h3>Line 1: 2 elements, 201 to 202, grid 4 to 6, length 8</h3>"),
            std::string::npos);
  EXPECT_NE(page.find("<h3>Line 5: 2 elements, 103 to 106, grid 3 to 9, length 6</h3>"),
            std::string::npos);

  // A view that is named takes the place of the one chosen from the frame's shape, and it is again
  // the one view that shows.
  ASSERT_EQ(run_diagrams({"--view=iso", "-o", "iso.html"}, dir.path()).status, 0);
  std::string iso = dir.read("iso.html");
  EXPECT_EQ(count(iso, "<svg class=\"structure\""), 1u);
  EXPECT_EQ(count(iso, "<svg class=\"structure\" data-view=\"iso\""), 1u);
}

// A plane frame of `bays` by `storeys` in x-z, two load cases: its
// summary and envelope files as quorlan writes them.
void write_frame(const scratch_dir& dir, int bays, int storeys) {
  // Grids are numbered along each level from 1, bays + 1 to a level. With 100 bays, column 3 at
  // level 2 is grid 2 * 101 + 3 + 1 = 206. The x and z below undo this: 205 % 101 = 3 gives x 12,
  // and 205 / 101 = 2 gives z 6.
  auto grid_of = [&](int column, int level) { return level * (bays + 1) + column + 1; };
  auto field_of = [](double value) { return exponential_field(value); };
  std::string summary;
  auto add = [&](int element, int grid_a, int grid_b, int load_case) {
    const int ends[2] = {grid_a, grid_b};
    for (int end = 0; end < 2; ++end) {
      int grid = ends[end];
      double x = 4.0 * ((grid - 1) % (bays + 1));
      double z = 3.0 * ((grid - 1) / (bays + 1));
      // End A gets the negative and end B the positive value, so each diagram crosses its member.
      // The remainder keeps the factor between 1 and 97: element 100 has 100 % 97 + 1 = 4, so -8
      // and 8 in load case 2.
      double value = (end == 0 ? -1 : 1) * load_case * (element % 97 + 1);
      force_fields forces{field_of(value), field_of(value / 10), field_of(value / 4),
                          field_of(0),     field_of(0),          field_of(0)};
      append_summary_line(summary, end == 0 ? element_end::a : element_end::b, element, grid,
                          coordinate_fields(x, 0, z), forces);
    }
  };
  for (int load_case = 1; load_case <= 2; ++load_case) {
    // Starts again at 1 for each load case, so both cases hold the same elements in the same
    // order. A storey gives its bays + 1 columns first and then the bays beams at its top; no
    // beams lie at level 0.
    int element = 1;
    for (int level = 0; level < storeys; ++level) {
      for (int column = 0; column <= bays; ++column) {
        add(element++, grid_of(column, level), grid_of(column, level + 1), load_case);
      }
      for (int column = 0; column < bays; ++column) {
        add(element++, grid_of(column, level + 1), grid_of(column + 1, level + 1), load_case);
      }
    }
  }
  std::string envelopes;
  // The last column of the top level has the highest number, so the loop covers each grid once:
  // 10,201 of them for 100 bays and 100 storeys.
  for (int grid = 1; grid <= grid_of(bays, storeys); ++grid) {
    append_envelope_line(envelopes, grid, 4.0 * ((grid - 1) % (bays + 1)), 0, 0);
  }
  dir.write("beam_summary.out", summary);
  dir.write("absolute_values.out", envelopes);
}

// A column from grid 1 up to grid 2 and a beam on to grid 3, with an
// element of no length at grid 2 (a link to grid 4): where no member goes
// on from the link, it joins no beam line, and the page says so.
TEST(QuorlanDiagrams, NotesAnElementOfNoLengthThatJoinsNoBeamLine) {
  struct element_row {
    std::int32_t element, grid_a, grid_b;
    std::array<double, 3> a, b;
  };
  std::vector<element_row> elements = {{1, 1, 2, {0, 0, 0}, {0, 0, 3}},
                                       {2, 2, 3, {0, 0, 3}, {4, 0, 3}},
                                       {3, 2, 4, {0, 0, 3}, {0, 0, 3}}};
  const std::string one =
      "<p class=\"note\">1 element of no length (both ends at one point) joins no beam line, so "
      "no curve draws it: the tables hold its values.</p>";
  // A second, from grid 3 to grid 3 itself.
  const std::string two =
      "<p class=\"note\">2 elements of no length (both ends at one point) join no beam line, so "
      "no curve draws them: the tables hold their values.</p>";
  for (const std::string& note : {one, two}) {
    // The elements are kept from one turn to the next, so the second page has both the link and
    // this element, and the note changes to its plural form. This one has the same grid at both
    // ends, while the link has two grids at one point.
    if (note == two) elements.push_back({4, 3, 3, {4, 0, 3}, {4, 0, 3}});
    std::string summary_text;
    for (const element_row& each : elements) {
      for (element_end end : {element_end::a, element_end::b}) {
        const std::array<double, 3>& at = end == element_end::a ? each.a : each.b;
        // Tells the lines apart by their values: the link, element 3, has 30 at end A and 31 at
        // end B.
        double value = 10.0 * each.element + (end == element_end::a ? 0 : 1);
        force_fields forces{exponential_field(value), exponential_field(0),
                            exponential_field(value), exponential_field(0),
                            exponential_field(0),     exponential_field(0)};
        append_summary_line(summary_text, end, each.element,
                            end == element_end::a ? each.grid_a : each.grid_b,
                            coordinate_fields(at[0], at[1], at[2]), forces);
      }
    }
    std::string envelopes;
    for (int grid = 1; grid <= 4; ++grid) append_envelope_line(envelopes, grid, 0, 0, 0);
    scratch_dir dir;
    dir.write("beam_summary.out", summary_text);
    dir.write("absolute_values.out", envelopes);
    ASSERT_EQ(run_diagrams({}, dir.path()).status, 0);
    std::string page = dir.read("diagrams.html");
    EXPECT_NE(page.find(note), std::string::npos) << note;
    EXPECT_NE(page.find("<h3>Line 1: element 2, grid 2 to 3, length 4</h3>"), std::string::npos);
    EXPECT_NE(page.find("<h3>Line 2: element 1, grid 1 to 2, length 3</h3>"), std::string::npos);
  }
}

TEST(QuorlanDiagrams, KeepsThePageOfA20000MemberFrameUnder2MB) {
  scratch_dir dir;
  write_frame(dir, 100, 100);  // 10,100 columns and 10,000 beams
  process_result run = run_diagrams({}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = dir.read("diagrams.html");
  EXPECT_NE(page.find("20100 elements"), std::string::npos);
  // The bound is for the whole page, with its drawings, charts and tables. It can hold only
  // because the page leaves things out at this size, which the notes checked below have to say.
  EXPECT_LT(page.size(), 2'000'000u);
  EXPECT_EQ(count(page, "<svg class=\"structure\" data-view=\"xz\""), 1u);
  EXPECT_NE(page.find("Too many members to draw one by one"), std::string::npos);
  // The 201 lines are the 101 columns, each running through all the storeys, and the 100 rows of
  // beams.
  EXPECT_NE(page.find("longest of the 201 beam lines are drawn"), std::string::npos);
}

// Two elements on a line, 1 from grid 10 to 11 and 2 from 11 to 12, at
// `x`, with `moments` as the BM1 of their four lines in file order: the
// summary and envelope files as quorlan writes them.
void write_line(const scratch_dir& dir, const std::array<double, 3>& x,
                const std::array<double, 4>& moments) {
  std::string summary_text;
  for (std::size_t line = 0; line < moments.size(); ++line) {
    std::size_t grid = (line + 1) / 2;
    force_fields forces{exponential_field(moments[line]), exponential_field(1.0),
                        exponential_field(2.0),           exponential_field(0.0),
                        exponential_field(0.0),           exponential_field(0.0)};
    append_summary_line(summary_text, line % 2 == 0 ? element_end::a : element_end::b,
                        static_cast<std::int32_t>(line / 2 + 1),
                        static_cast<std::int32_t>(grid + 10), coordinate_fields(x[grid], 0, 0),
                        forces);
  }
  std::string envelope_text;
  for (std::size_t grid = 0; grid < x.size(); ++grid) {
    // Only x matters in these lines; the largest values are written as 0 whatever the moments are.
    append_envelope_line(envelope_text, static_cast<std::int32_t>(grid + 10), x[grid], 0, 0);
  }
  dir.write("beam_summary.out", summary_text);
  dir.write("absolute_values.out", envelope_text);
}

// The values of the attributes that place something on the page.
std::vector<std::string> placing_values(const std::string& page) {
  std::vector<std::string> values;
  for (const char* name :
       {"x", "y", "x1", "x2", "y1", "y2", "width", "height", "viewBox", "d", "points"}) {
    // The space before the name keeps a short name from matching the end of a longer one: "d" must
    // not pick up id, nor "x" an attribute such as data-x.
    std::string start = std::string(" ") + name + "=\"";
    for (std::size_t at = page.find(start); at != std::string::npos;
         at = page.find(start, at + 1)) {
      std::size_t from = at + start.size();
      values.push_back(page.substr(from, page.find('"', from) - from));
    }
  }
  return values;
}

// Those that hold a number that is not finite or lies more than a million
// pixels away.
std::vector<std::string> misplaced_numbers(const std::string& page) {
  std::vector<std::string> misplaced;
  for (const std::string& value : placing_values(page)) {
    // Walks through a value that may mix letters, separators and numbers, as in "M100 100l760 0".
    // Where strtod reads a number, the walk goes on behind it, and elsewhere it moves by one
    // character. As strtod also reads "inf" and "nan", such words count as numbers here.
    for (const char* at = value.c_str(); *at != '\0';) {
      char* end = nullptr;
      double number = std::strtod(at, &end);
      if (end == at) {
        ++at;  // a path's command
      } else if (!(std::fabs(number) <= 1e6)) {
        misplaced.push_back(value);
        break;
      } else {
        at = end;
      }
    }
  }
  return misplaced;
}

// Values and positions at either end of the doubles are drawn within the
// page, or left out of the drawings as inf is; none makes a step, a span or a
// pixel that doubles cannot hold.
TEST(QuorlanDiagrams, DrawsValuesAtTheEndsOfTheDoublesWithinThePage) {
  struct row {
    const char* name;
    std::array<double, 3> x;
    std::array<double, 4> moments;
    int left_out;                       // of the drawings
    const char* never_drawn = nullptr;  // by a drawing, label or scale (the tables give 2.0000e+38)
  };
  const double least = std::numeric_limits<double>::denorm_min();
  // Values up to 1e38 are drawn and larger ones left out and counted. With the largest doubles as
  // moments, the first two are left out and ±1e38 stay. With the largest doubles as positions, the
  // lines at grids 10 and 12 lose all four quantities, 2 * 4 = 8, while grid 11 at x 0 stays. The
  // smallest doubles test the other end, where a range is so narrow that dividing by it can
  // overflow.
  const row rows[] = {
      {"moments of the smallest doubles", {0, 1, 3}, {least, 0, 2 * least, 0}, 0},
      {"moments of the largest doubles", {0, 1, 3}, {-1.7976e308, 1.7976e308, 1e38, -1e38}, 2},
      // Floats, which the structure view keeps, hold the first and not the second.
      {"moments just beyond those drawn", {0, 1, 3}, {2e38, -2e38, -40, 30}, 2, "2e+38"},
      {"moments no float holds", {0, 1, 3}, {1e100, -1e100, -40, 30}, 2, "1e+100"},
      {"positions of the smallest doubles", {0, least, 2 * least}, {-40, 30, 30, 0}, 0},
      // The lines at grids 10 and 12: each of their four diagrams' values.
      {"positions of the largest doubles", {-1.7976e308, 0, 1.7976e308}, {-40, 30, 30, 0}, 8},
      {"the widest positions drawn", {-1e38, 0, 1e38}, {-40, 30, 30, 0}, 0},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.name);
    scratch_dir dir;
    write_line(dir, each.x, each.moments);
    process_result run = run_diagrams({}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = dir.read("diagrams.html");
    EXPECT_NE(page.find("2 elements · 3 grids · 1 load case · 4 force lines"), std::string::npos);
    // Compared with an empty list rather than asked whether it is empty, so that a failure prints
    // the values that are misplaced.
    EXPECT_EQ(misplaced_numbers(page), std::vector<std::string>{});
    std::string note = " (inf, nan or beyond ±1e38) of <code>beam_summary.out</code> left out";
    // The note must appear with its exact count when something is left out. For the rows with 0
    // the text looked for is "0 values", and it must not be there.
    EXPECT_EQ(page.find(std::to_string(each.left_out) + " values" + note) != std::string::npos,
              each.left_out > 0);
    if (each.never_drawn != nullptr) {
      EXPECT_EQ(page.find(each.never_drawn), std::string::npos);
    }
  }
}

// A combination can reach past what the page draws from values it draws:
// those are left out too, and counted apart from the summary's.
TEST(QuorlanDiagrams, CountsTheCombinationValuesItLeavesOut) {
  scratch_dir dir;
  // The factor 1e30 takes the first BM1 from 1e10 to 1e40, beyond the limit. The other moments are
  // 0 and stay 0, and the BM2 of 1 and shear1 of 2 become 1e30 and 2e30, which are still drawn, so
  // exactly one value is left out.
  write_line(dir, {0, 1, 3}, {1e10, 0, 0, 0});
  process_result run = run_diagrams({"--combination=C=1e30*1"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = dir.read("diagrams.html");
  EXPECT_NE(page.find("<p class=\"note\">1 value (inf, nan or beyond ±1e38) of the load "
                      "combinations left out of the diagrams.</p>"),
            std::string::npos);
  // The summary's own values all lie within the limit, so its note must not appear: a value that
  // the combination pushed out is not to be blamed on the file.
  EXPECT_EQ(page.find("of <code>beam_summary.out</code> left out"), std::string::npos);
  EXPECT_EQ(page.find("1e+40"), std::string::npos);
  EXPECT_EQ(misplaced_numbers(page), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorlan::testing
