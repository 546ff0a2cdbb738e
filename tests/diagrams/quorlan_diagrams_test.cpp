// quorlan-diagrams run as a user runs it, in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
const std::string envelopes = lines({
    " 10 \t 0.00000e+000 \t 4.00000e+001 \t 2.00000e+001 ",
    " 11 \t 1.00000e+000 \t 3.00000e+001 \t 2.00000e+001 ",
    " 12 \t 3.00000e+000 \t 0.00000e+000 \t 1.00000e+001 ",
});

void write_results(const scratch_dir& dir, const std::string& summary_text) {
  dir.write("beam_summary.out", summary_text);
  dir.write("absolute_values.out", envelopes);
}

std::string usage(const std::string& reason) {
  return "quorlan-diagrams: " + reason + "\nTry 'quorlan-diagrams --help'.\n";
}

TEST(QuorlanDiagrams, RefusesBadUsageAndCreatesNothing) {
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<row> rows = {
      {{"--bogus"}, usage("unrecognized option '--bogus'")},
      {{"-x", "."}, usage("invalid option -- 'x'")},
      {{"-o"}, usage("option requires an argument -- 'o'")},
      {{".", "--csv"}, usage("option '--csv' requires an argument")},
      {{"--help=all"}, usage("option '--help' doesn't allow an argument")},
      {{".", "other"}, usage("extra operand 'other'")},
      {{"-o", "-", "--csv", "-"}, usage("the page and the CSV table cannot both go to '-'")},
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

TEST(QuorlanDiagrams, DrawsTheResultsOfAFolder) {
  scratch_dir dir;
  write_results(dir, summary);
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
           "<tr id=\"largest-BM1\"><td>BM1</td><td>-40</td><td>1</td><td>10</td><td>0</td>"
           "<td>1</td></tr>",
           "<tr id=\"largest-BM2\"><td>BM2</td><td>-5</td><td>2</td><td>11</td><td>1</td>"
           "<td>1</td></tr>",
           "<tr id=\"largest-shear1\"><td>shear1</td><td>20</td><td>1</td><td>10</td><td>0</td>"
           "<td>1</td></tr>",
           "<tr><td>11</td><td>1</td><td>30</td><td>1</td><td>1</td><td>20</td><td>1</td>"
           "<td>1</td></tr>",
           "<tr><td>12</td><td>3</td><td>0</td><td>–</td><td>–</td><td>10</td><td>1</td>"
           "<td>2</td></tr>",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(page.find("disagree"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);  // nothing fetched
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
  scratch_dir elsewhere;
  EXPECT_EQ(run_diagrams({dir.path(), "--output=copy.html"}, elsewhere.path()).status, 0);
  EXPECT_EQ(folder_listing(elsewhere.path()), "copy.html");
  EXPECT_NE(
      elsewhere.read("copy.html").find("<h1>Beam diagrams of <code>" + dir.path() + "</code>"),
      std::string::npos);
}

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
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
  EXPECT_EQ(folder_listing(dir.file("pages")), "page.html");
  EXPECT_EQ(folder_listing(dir.path()),
            "absolute_values.out beam_summary.out page.html pages table.csv");
}

TEST(QuorlanDiagrams, WritesADeviceInPlaceAndFailsWithItsReason) {
  scratch_dir dir;
  write_results(dir, summary);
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
  std::thread reader([&] {
    std::ifstream in(dir.file("fifo"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  process_result run = run_diagrams({"-o", "fifo"}, dir.path());
  reader.join();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(received.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(received.ends_with("</html>\n")) << received.substr(received.size() - 20);
  EXPECT_EQ(folder_listing(dir.path()), "absolute_values.out beam_summary.out fifo");
}

TEST(QuorlanDiagrams, GivesTheReasonOfAFailedStandardOutput) {
  scratch_dir dir;
  write_results(dir, summary);
  for (const char* option : {"-o", "--csv"}) {
    SCOPED_TRACE(option);
    process_request request;
    request.argv = {QUORLAN_DIAGRAMS_BINARY, option, "-"};
    request.folder = dir.path();
    request.out = output_to::full_device;
    process_result run = run_process(request);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorlan-diagrams: write error on standard output: No space left on device\n");
  }
}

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
  const std::vector<row> rows = {
      {"", true, "quorlan-diagrams: 'sub/beam_summary.out': No such file or directory\n"},
      {summary, false, "quorlan-diagrams: 'sub/absolute_values.out': No such file or directory\n"},
      {bad_third, true,
       "quorlan-diagrams: sub/beam_summary.out:4: not a line of beam_summary.out\n"},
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
    std::string before = folder_listing(sub);
    process_result run = run_diagrams({"sub", "--csv", "sub/table.csv"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, each.err);
    EXPECT_EQ(folder_listing(sub), before);
  }
}

}  // namespace
}  // namespace quorlan::testing
