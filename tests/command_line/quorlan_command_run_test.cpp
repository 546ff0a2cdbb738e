// The command line, end to end: arguments and options, the reasons for
// failures on standard error, and what a failed run leaves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/expected_output.h"
#include "support/process_run.h"
#include "support/scratch_run.h"
#include "version.h"

namespace quorlan {
namespace {

using testing::lines;

const std::string& grids = testing::grids_title_line;
const std::string& beams = testing::beams_title_line;
const std::string& forces = testing::forces_title_line;

// Grids 1 and 2; element 101 joins them, element 103 joins 2 and grid 4,
// which the model lacks. Line numbers are those of the listing.
std::string model_with_forces(std::string_view element_a_row) {
  return lines({
      grids,
      "h",
      "h",
      "h",                                  // 1-4
      "  1  0  0.0E+00  0.0E+00  0.0E+00",  // 5
      "  2  0  2.0E+00  0.0E+00  0.0E+00",  // 6
      "",                                   // 7
      beams,
      "h",
      "h",
      "h",                   // 8-11
      "  101  10  1  2  E",  // 12
      "  103  10  2  4  E",  // 13
      "",                    // 14
      forces,
      "h",
      "h",
      "h",                                                                  // 15-18
      element_a_row,                                                        // 19
      "       1.0   3.0E+01 -1.0E+00  1.0E+01  2.5E+00  3.5E+00  4.5E+00",  // 20
      "",
  });
}

// Element 101 joins grids 1 and 2, both in the model, so a run with this row fails only for what a
// test puts in its way.
const std::string good_row = "  101  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00";

// What a run wrote: every file of the folder but the listing, by name.
std::map<std::string, std::string> results_in(const testing::scratch_dir& dir,
                                              std::string_view listing) {
  // A map sorts by name, so two folders compare equal whatever order the directory iterator gives,
  // and a difference in either the set of names or the bytes of a file shows.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    // Folders are passed over, so a test may add one between two calls and still compare the
    // results as equal.
    if (name != listing && entry.is_regular_file()) files[name] = dir.read(name);
  }
  return files;
}

std::string example_listing() {
  // The path is taken from the source tree, so it doesn't depend on the folder the tests are
  // started in; binary mode keeps the bytes as they are for the copies made from it.
  std::ifstream in(std::string(QUORLAN_SOURCE_DIR) + "/examples/beam_line.lis", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs with arguments, where the tests that call run_in() with only a text in braces answer the
// prompt instead. With the default input, a program that reads standard input finds it at its end
// at once.
testing::run_result run_with(const testing::scratch_dir& dir, std::vector<std::string> arguments,
                             std::string input = "") {
  testing::run_options options;
  options.input = std::move(input);
  options.arguments = std::move(arguments);
  return testing::run_in(dir, options);
}

// "-" is the listing on standard input, a file or a pipe, named "-" in the transcript.
TEST(QuorlanCommandRun, ReadsTheListingFromStandardInputAsByName) {
  // The folder for the file case gets no listing, since its text arrives on standard input; the
  // one for the pipe needs it on disk for cat to read.
  testing::scratch_dir by_name, from_file, from_pipe;
  by_name.write("beam.lis", example_listing());
  from_pipe.write("beam.lis", example_listing());
  testing::run_result named = run_with(by_name, {"beam.lis"});
  testing::run_result file = run_with(from_file, {"-"}, example_listing());
  // The shell makes the first word after the script its $0, so the program's path needs no quoting
  // inside the script. A pipeline's status is that of its last command, so the status checked is
  // the program's and not cat's.
  testing::process_result pipe =
      testing::run_process({.argv = {"sh", "-c", "cat beam.lis | \"$0\" -", QUORLAN_BINARY},
                            .folder = from_pipe.path()});
  ASSERT_EQ(named.status, 0) << named.errors;
  // The two starts differ in the name on the "opened" line. What follows them must be the same in
  // all three runs, so it is compared after cutting each start off.
  const std::string named_start =
      std::string(testing::banner_lines) + testing::opened_line("beam.lis");
  const std::string input_start = std::string(testing::banner_lines) + testing::opened_line("-");
  // This has to stop the test on failure: the substr() in the loop below begins at
  // named_start.size() and would throw on a shorter transcript.
  ASSERT_EQ(named.console.substr(0, named_start.size()), named_start);
  std::map<std::string, std::string> results = results_in(by_name, "beam.lis");
  // Both tuples must deduce to one type to stand in the same braced list. The folders go in as
  // pointers, so the loop reads the directories the runs wrote to.
  for (const auto& [what, status, console, errors, folder] :
       {std::tuple{"a file", file.status, file.console, file.errors, &from_file},
        std::tuple{"a pipe", pipe.status, pipe.out, pipe.err, &from_pipe}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(console, input_start + named.console.substr(named_start.size()));
    EXPECT_EQ(results_in(*folder, "beam.lis"), results);
  }
}

TEST(QuorlanCommandRun, TakesTheListingFromTheArgumentAsFromThePrompt) {
  testing::scratch_dir asked, given;
  asked.write("beam.lis", example_listing());
  // Given as an argument, a name may hold a blank.
  given.write("beam line.lis", example_listing());
  testing::run_result prompt = testing::run_in(asked, {"beam.lis\n"});
  // The text on standard input is a decoy: were it taken as the listing's name, the "opened" line
  // checked below could not name "beam line.lis".
  testing::run_result argument = run_with(given, {"beam line.lis"}, "not read\n");
  EXPECT_EQ(prompt.status, 0);
  EXPECT_EQ(argument.status, 0);
  // The run that asks also shows its question, so its start is built from console_banner(), while
  // the run with an argument goes from the banner lines straight to the "opened" line.
  const std::string prompted_start = testing::console_banner() + testing::opened_line("beam.lis");
  ASSERT_EQ(prompt.console.substr(0, prompted_start.size()), prompted_start);
  const std::string given_start =
      std::string(testing::banner_lines) + testing::opened_line("beam line.lis");
  ASSERT_EQ(argument.console.substr(0, given_start.size()), given_start);
  // After the lines naming the listing, the transcripts and the files are the same.
  EXPECT_EQ(argument.console.substr(given_start.size()),
            prompt.console.substr(prompted_start.size()));
  std::map<std::string, std::string> from_prompt = results_in(asked, "beam.lis");
  // Eight files have fixed names, and each of the example's four elements, 101 to 104, adds a .bfa
  // and a .bfb: 8 + 4 * 2 = 16.
  EXPECT_EQ(from_prompt.size(), 8u + 8u);
  EXPECT_EQ(results_in(given, "beam line.lis"), from_prompt);
  EXPECT_EQ(argument.errors, "");
}

TEST(QuorlanCommandRun, WritesIntoTheOutputFolder) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    bool folder_exists;
  };
  // The folder is given as a separate word, after an equals sign and attached to its letter. The
  // second row also has an option after the listing, and the third has "--" end the options before
  // it.
  const row rows[] = {
      {"a new folder", {"-o", "out", "beam.lis"}, false},
      {"an existing folder, long form, after the listing", {"beam.lis", "--output-dir=out"}, true},
      {"the listing after --", {"-oout", "--", "beam.lis"}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("beam.lis", example_listing());
    // Only the second row finds the folder there; in the others the program has to make it.
    if (r.folder_exists) {
      ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
    }
    testing::run_result run = run_with(dir, r.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    for (std::string_view name : testing::fixed_outputs) {
      EXPECT_TRUE(dir.exists("out/" + std::string(name))) << name;
      // Each name is checked in both places, since a file written to the working folder as well
      // would pass the check above.
      EXPECT_FALSE(dir.exists(name)) << name;
    }
    EXPECT_TRUE(dir.exists("out/101.bfa"));
    EXPECT_FALSE(dir.exists("101.bfa"));
    // The expected line is 29 characters long with its tab and line feed. The exponents have three
    // digits, "e+000", where the C library's own %e would print two.
    EXPECT_EQ(dir.read("out/BM1.out").substr(0, 29), " 0.0000e+000 \t  0.0000e+000 \n");
  }
  // The folder's parent must exist.
  testing::scratch_dir dir;
  dir.write("beam.lis", example_listing());
  // Only the last folder of a path is made: with "missing" absent, "missing/out" fails and the run
  // ends there.
  testing::run_result run = run_with(dir, {"-o", "missing/out", "beam.lis"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "quorlan: cannot create directory 'missing/out': No such file or directory\n");
  // The failure follows the banner with no "opened" line between them, so the output folder is
  // dealt with before the listing is reported open.
  EXPECT_EQ(run.console,
            testing::cat({testing::banner_lines, testing::failed_to_open("missing/out")}));
  EXPECT_FALSE(dir.exists("BM1.out"));
}

TEST(QuorlanCommandRun, PrintsNothingOnStandardOutputWhenQuiet) {
  testing::scratch_dir dir;
  dir.write("beam.lis", example_listing());
  testing::run_result quiet = run_with(dir, {"-q", "beam.lis"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.console, "");
  EXPECT_EQ(quiet.errors, "");
  // Quiet silences the transcript, not the work: the results are still written. The run below
  // shows that the reason for a failure still reaches standard error.
  EXPECT_NE(dir.read("beam_summary.out"), "");
  testing::run_result failed = run_with(dir, {"--quiet", "missing.lis"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.console, "");
  EXPECT_EQ(failed.errors, "quorlan: cannot open 'missing.lis': No such file or directory\n");
}

TEST(QuorlanCommandRun, ShowsProgressOnStandardErrorOnly) {
  testing::scratch_dir plain, shown;
  plain.write("beam.lis", example_listing());
  shown.write("beam.lis", example_listing());
  // The run without the option is the reference: asking for progress must leave every byte of
  // standard output as it is here.
  testing::run_result without = run_with(plain, {"beam.lis"});
  EXPECT_EQ(without.errors, "");
  // "--progress" alone is "always", and takes no argument from the next word.
  for (const char* always : {"--progress=always", "--progress"}) {
    SCOPED_TRACE(always);
    testing::run_result with = run_with(shown, {always, "beam.lis"});
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.console, without.console);
    // The example: 5 grids, 4 elements, 2 load cases of 8 force lines, 8 + 8 files.
    const std::string summary =
        "quorlan: 5 grids, 4 elements, 16 force lines, 16 files written in ";
    // The time taken differs from run to run, so only the text before it and the closing " s" are
    // compared. The search goes from the end because progress drawn earlier comes before the
    // summary in the same stream.
    std::size_t at = with.errors.rfind(summary);
    ASSERT_NE(at, std::string::npos) << with.errors;
    EXPECT_EQ(with.errors.substr(with.errors.size() - 3), " s\n");
    // Whatever progress was drawn before is erased by blanks and a return.
    std::string before = with.errors.substr(0, at);
    // Nothing need be drawn before a short run ends, so an empty string passes too. Otherwise the
    // last character must be the return that puts the summary at the start of the line.
    EXPECT_TRUE(before.empty() || before.back() == '\r') << before;
  }
  // Never on a run that did not ask for it, wherever standard error goes.
  testing::run_result never = run_with(plain, {"--progress=never", "beam.lis"});
  EXPECT_EQ(never.errors, "");
  // "auto" depends on where standard error goes, unlike "never", so this result holds only because
  // the test sends it to a file.
  testing::run_result automatic = run_with(plain, {"--progress=auto", "beam.lis"});
  EXPECT_EQ(automatic.errors, "");  // standard error is a file here, not a terminal
}

TEST(QuorlanCommandRun, AnswersHelpVersionAndBadUsage) {
  struct row {
    std::vector<std::string> arguments;
    int status;
    std::string console_start;
    std::string errors;
  };
  const std::string version = "quorlan " + std::string(program_version) + "\n";
  const std::string usage = "Usage: quorlan [OPTION]... [LISTING]\n";
  // Every usage error has the same two lines, the reason and a pointer to --help, and comes with
  // status 2, which scripts can tell from the 1 of a run that failed.
  auto bad = [](std::string reason) { return "quorlan: " + reason + "\nTry 'quorlan --help'.\n"; };
  // "--he" stands for --help because a long option may be cut to any unambiguous beginning, and it
  // wins over the listing named before it. An empty value, as in "--progress=", is refused as an
  // invalid argument and not taken as the option alone.
  const row rows[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"beam.lis", "--he"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--bogus"}, 2, "", bad("unrecognized option '--bogus'")},
      {{"-x", "beam.lis"}, 2, "", bad("invalid option -- 'x'")},
      {{"beam.lis", "-o"}, 2, "", bad("option requires an argument -- 'o'")},
      {{"--output-dir"}, 2, "", bad("option '--output-dir' requires an argument")},
      {{"--quiet=yes"}, 2, "", bad("option '--quiet' doesn't allow an argument")},
      {{"a.lis", "b.lis"}, 2, "", bad("extra operand 'b.lis'")},
      {{"--progress="},
       2,
       "",
       bad("invalid argument '' for '--progress' (valid arguments are 'auto', 'always' and "
           "'never')")},
      {{"--progress=sometimes"},
       2,
       "",
       bad("invalid argument 'sometimes' for '--progress' (valid arguments are 'auto', "
           "'always' and 'never')")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.arguments.front());
    testing::scratch_dir dir;
    dir.write("beam.lis", example_listing());
    testing::run_result run = run_with(dir, r.arguments);
    EXPECT_EQ(run.status, r.status);
    // Only the first line of the help is compared, so its text can grow without a change here.
    EXPECT_EQ(run.console.substr(0, r.console_start.size()), r.console_start);
    // An empty expected start matches any transcript in the comparison above, so the rows of bad
    // usage need this check to show that nothing was printed.
    if (r.console_start.empty()) {
      EXPECT_EQ(run.console, "");
    }
    EXPECT_EQ(run.errors, r.errors);
    // Nothing is created: the folder holds only the listing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(QuorlanCommandRun, SaysWhyEachFailureHappened) {
  struct row {
    const char* name;
    std::string listing;
    std::string input;
    std::string errors;
    std::string console_end;
  };
  // Rows that fail for another reason than the model use this complete one, so that the obstacle
  // named in the row is the only thing that can stop the run.
  const std::string model = model_with_forces(good_row);
  const row rows[] = {
      {"a missing listing", model, "missing.lis\n",
       "quorlan: cannot open 'missing.lis': No such file or directory\n",
       testing::failed_to_open("missing.lis")},
      {"a directory", model, "folder\n", "quorlan: cannot open 'folder': Is a directory\n",
       testing::failed_to_open("folder")},
      {"no name", model, "", "quorlan: no listing name given\n", testing::failed_to_open("")},
      {"a named pipe that nothing writes to", model, "pipe\n",
       "quorlan: cannot open 'pipe': Illegal seek\n", testing::failed_to_open("pipe")},
      // Reading a process's memory at offset 0, where nothing is mapped, fails.
      {"a listing that cannot be read", model, "/proc/self/mem\n",
       "quorlan: cannot read '/proc/self/mem': Input/output error\n",
       testing::failed_to_read("/proc/self/mem")},
      {"a result file that is a directory", model, "model.lis\n",
       "quorlan: cannot create 'key.out': Is a directory\n", testing::failed_to_open("key.out")},
      {"a file that cannot be written", model, "model.lis\n",
       "quorlan: cannot write 'BM1.out': No space left on device\n",
       testing::failed_to_write("BM1.out")},
      {"an element file that is a directory", model, "model.lis\n",
       "quorlan: cannot create '101.bfb': Is a directory\n", testing::failed_to_open("101.bfb")},
      {"an element the model lacks",
       model_with_forces("  999  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00"),
       "model.lis\n", "quorlan: element 999 not found (model.lis, line 19)\n",
       testing::not_found("element", "999")},
      {"a grid the model lacks",
       model_with_forces("  103  0.0  -5.0E+01  1.0E+00  1.0E+01  2.0E+00  3.0E+00  4.0E+00"),
       "model.lis\n", "quorlan: grid 4 not found (model.lis, line 20, element 103 end B)\n",
       testing::not_found("grid", "4")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", r.listing);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    // Opening a named pipe for reading normally waits until something opens it for writing.
    // Nothing ever does here, so a program that opened it that way would hang instead of giving
    // the error the row expects.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // The obstacle is chosen by the file named in the expected message, so a new row that names
    // one of these three files gets its obstacle without another field.
    if (r.errors.find("key.out") != std::string::npos) {
      ASSERT_EQ(::mkdir(dir.file("key.out").c_str(), 0755), 0);
    }
    if (r.errors.find("BM1.out") != std::string::npos) {
      // /dev/full can be opened but refuses every write with "No space left on device". Creating
      // the file therefore succeeds, and the failure comes from writing, which has its own
      // message.
      ASSERT_EQ(::symlink("/dev/full", dir.file("BM1.out").c_str()), 0);
    }
    if (r.errors.find("101.bfb") != std::string::npos) {
      // Element 101 is the one with force rows in this model, so its end B file is sure to be
      // created, and a directory of that name stops it.
      ASSERT_EQ(::mkdir(dir.file("101.bfb").c_str(), 0755), 0);
    }
    // The name is given at the prompt. The row with an empty input has standard input end before
    // any name, which is the "no listing name given" case.
    testing::run_result run = testing::run_in(dir, {r.input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, r.errors);
    // The transcript's own line stays as it is.
    ASSERT_GE(run.console.size(), r.console_end.size());
    // Only the end is compared, since how much comes before depends on how far the run went. The
    // size check above keeps the subtraction from wrapping round, which would make substr() throw.
    EXPECT_EQ(run.console.substr(run.console.size() - r.console_end.size()), r.console_end);
  }
}

TEST(QuorlanCommandRun, NamesAFailedFileInTheOutputFolderAsTheFolderWasGiven) {
  struct row {
    const char* name;
    std::string folder;       // as given to -o
    std::string result_name;  // made a directory, or a link to /dev/full, in the folder
    std::string errors;
    std::string console_end;  // the transcript names the file alone, as without -o
  };
  // The third row gives the folder as "res/" and still expects 'res/101.bfa' with one slash, so a
  // slash is added only where the folder lacks one.
  const row rows[] = {
      {"a result file that is a directory", "res", "key.out",
       "quorlan: cannot create 'res/key.out': Is a directory\n",
       testing::failed_to_open("key.out")},
      {"a file that cannot be written", "res", "BM1.out",
       "quorlan: cannot write 'res/BM1.out': No space left on device\n",
       testing::failed_to_write("BM1.out")},
      {"an element file that is a directory, the folder given with its slash", "res/", "101.bfa",
       "quorlan: cannot create 'res/101.bfa': Is a directory\n",
       testing::failed_to_open("101.bfa")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", model_with_forces(good_row));
    ASSERT_EQ(::mkdir(dir.file("res").c_str(), 0755), 0);
    // The path is built from "res/" and not from the row's folder, so the obstacle is in the same
    // place whether or not the folder was given with its slash.
    std::string in_folder = dir.file("res/" + r.result_name);
    if (r.result_name == "BM1.out") {
      ASSERT_EQ(::symlink("/dev/full", in_folder.c_str()), 0);
    } else {
      ASSERT_EQ(::mkdir(in_folder.c_str(), 0755), 0);
    }
    testing::run_result run = run_with(dir, {"-o", r.folder, "model.lis"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, r.errors);
    ASSERT_GE(run.console.size(), r.console_end.size());
    EXPECT_EQ(run.console.substr(run.console.size() - r.console_end.size()), r.console_end);
    // Nothing lands in the working folder.
    EXPECT_FALSE(dir.exists(r.result_name));
  }
}

TEST(QuorlanCommandRun, LeavesEarlierResultsAloneWhenTheListingCannotBeOpened) {
  testing::scratch_dir dir;
  dir.write("beam.lis", example_listing());
  // A first run that succeeds leaves results to lose; without them the comparisons below would
  // hold for two empty folders.
  ASSERT_EQ(testing::run_on(dir, "beam.lis").status, 0);
  std::map<std::string, std::string> before = results_in(dir, "beam.lis");
  ASSERT_EQ(before.size(), 8u + 8u);
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  // The three inputs are a name that doesn't exist, a folder and no name at all. Each must fail
  // before a result file is opened for writing, as opening one would empty it.
  for (const char* input : {"bean.lis\n", "folder\n", ""}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(testing::run_in(dir, {input}).status, 1);
    // Contents are compared as well as names, so a file emptied or written anew shows as much as
    // one removed.
    EXPECT_EQ(results_in(dir, "beam.lis"), before);
  }
}

TEST(QuorlanCommandRun, CompletesTheFilesAndDatabaseWhenTheConsoleCannotBeWritten) {
  // Enough elements that the transcript overfills a pipe whose reader left.
  std::string listing = lines({grids, "h", "h", "h"});
  // Element n joins grids n and n + 1, so the last element, 3000, needs grid 3001.
  for (int grid = 1; grid <= 3001; ++grid) {
    listing +=
        "  " + std::to_string(grid) + "  0  " + std::to_string(grid) + ".0E+00  0.0E+00  0.0E+00\n";
  }
  listing += lines({"", beams, "h", "h", "h"});
  for (int element = 1; element <= 3000; ++element) {
    listing += "  " + std::to_string(element) + "  10  " + std::to_string(element) + "  " +
               std::to_string(element + 1) + "  E\n";
  }
  listing += lines({"", forces, "h", "h", "h"});
  for (int element = 1; element <= 3000; ++element) {
    // Each element gets two rows, at 0.0 for end A and 1.0 for end B. A pair adds a line to the
    // transcript, and so does the element's definition, which is what makes the transcript long.
    listing += "  " + std::to_string(element) +
               "  0.0  1.0E+00  2.0E+00  3.0E+00  4.0E+00  5.0E+00  6.0E+00\n";
    listing += "       1.0  -1.0E+00  2.0E+00  3.0E+00  4.0E+00  5.0E+00  6.0E+00\n";
  }
  testing::scratch_dir reference;
  reference.write("model.lis", listing);
  testing::run_result normal = testing::run_on(reference, "model.lis");
  ASSERT_EQ(normal.status, 0);
  // 128 << 10 is 131,072 bytes, twice the 65,536 that a Linux pipe holds by default. A shorter
  // transcript could fit in the pipe before its reader left, and the write would then not fail.
  ASSERT_GT(normal.console.size(), std::size_t{128} << 10);
  std::map<std::string, std::string> expected = results_in(reference, "model.lis");
  struct row {
    const char* name;
    testing::output_to console;
    std::string errors;
  };
  // The three ways to fail give three different reasons. In the last, a write to a pipe without a
  // reader raises SIGPIPE, which ends a process by default; the expected message and status mean
  // that the program outlives it and reports the error.
  const row rows[] = {
      {"standard output on /dev/full", testing::output_to::full_device,
       "quorlan: write error on standard output: No space left on device\n"},
      {"standard output closed", testing::output_to::closed,
       "quorlan: write error on standard output: Bad file descriptor\n"},
      {"a pipe closed after one line", testing::output_to::pipe_read_once,
       "quorlan: write error on standard output: Broken pipe\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", listing);
    testing::run_options options;
    options.input = "model.lis\n";
    options.console = r.console;
    options.arguments = {"--database=results.sqlite"};
    testing::run_result run = testing::run_in(dir, options);
    // The status is 1 although every result is complete, so a script can tell that the transcript
    // it received is not.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, r.errors);
    std::map<std::string, std::string> results = results_in(dir, "model.lis");
    // The run did its job: the database is kept beside the files, under its name.
    EXPECT_TRUE(results["results.sqlite"].starts_with("SQLite format 3"));
    // The reference run was made without a database, so this file has to go before the two folders
    // can be equal.
    results.erase("results.sqlite");
    // With standard output closed, a result file could be given descriptor 1 and take in the
    // transcript; comparing every file byte for byte would show it.
    EXPECT_EQ(results, expected);
  }
}

TEST(QuorlanCommandRun, WarnsOfMissingSectionsAndOfEarlierElementFiles) {
  testing::scratch_dir dir;
  dir.write("plain.lis", "no tables here\n");
  testing::run_result run = testing::run_on(dir, "plain.lis");
  EXPECT_EQ(run.status, 0);
  auto no_section = [](std::string_view title) {
    return testing::cat({"quorlan: warning: plain.lis has no '", title, "' section\n"});
  };
  // The warnings come in a fixed order, forces, beams, grids, which is not the order the sections
  // have in a listing. A listing with none of them still ends with status 0.
  EXPECT_EQ(run.errors, no_section(testing::forces_title) + no_section(testing::beams_title) +
                            no_section(testing::grids_title));

  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string folder;
    int earlier_files;
    std::string warning;
  };
  // The rows cover both wordings: "1 element file ... remains" and "1,200 element files ...
  // remain", the number grouped by thousands. The folder is "." when none was given, and otherwise
  // as given to -o.
  const row rows[] = {
      {"one",
       {"model.lis"},
       "",
       1,
       "quorlan: warning: 1 element file of an earlier run remains in .\n"},
      {"many, in the output folder",
       {"-o", "out", "model.lis"},
       "out/",
       1200,
       "quorlan: warning: 1,200 element files of an earlier run remain in out\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir earlier;
    earlier.write("model.lis", model_with_forces(good_row));
    if (!r.folder.empty()) {
      ASSERT_EQ(::mkdir(earlier.file(r.folder).c_str(), 0755), 0);
    }
    // This run's own files were there too: they are emptied and written, not counted.
    earlier.write(r.folder + "101.bfa", "an earlier line\n");
    // Two consecutive ids share an element, the even one taking .bfa and the odd one .bfb: 0 and 1
    // make 5000.bfa and 5000.bfb, and 1199 makes 5599.bfb. The model has no such elements, so this
    // run writes none of these files.
    for (int id = 0; id < r.earlier_files; ++id) {
      earlier.write(r.folder + std::to_string(5000 + id / 2) + (id % 2 == 0 ? ".bfa" : ".bfb"),
                    "an earlier line\n");
    }
    testing::run_result again = run_with(earlier, r.arguments);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.errors, r.warning);
  }

  // A listing or database named like an element file is the run's own, not
  // left by an earlier one.
  testing::scratch_dir named;
  named.write("777.bfa", model_with_forces(good_row));
  // Both runs use one folder, so the second finds the 101.bfa and 101.bfb of the first, which it
  // writes again and so doesn't count. Its database, 0101.bfa, is a separate file from 101.bfa, as
  // the names differ by the leading zero.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"777.bfa"}, {"--database=0101.bfa", "777.bfa"}}) {
    SCOPED_TRACE(arguments.front());
    testing::run_result own_names = run_with(named, arguments);
    EXPECT_EQ(own_names.status, 0);
    EXPECT_EQ(own_names.errors, "");
  }
}

// Numbers written with a small e make no rows: each section title whose
// sections hold none is named, at its first section without rows, and the
// run goes on as before.
TEST(QuorlanCommandRun, WarnsOfSectionsWithoutRows) {
  std::string listing = example_listing();
  for (std::size_t at = 0; (at = listing.find("E", at)) != std::string::npos; ++at) {
    // Only an E before a sign is an exponent, so "0.0E+00" becomes "0.0e+00" while the E of "ELEM"
    // stays. The length is tested first because the last character has nothing after it.
    if (at + 1 < listing.size() && (listing[at + 1] == '+' || listing[at + 1] == '-')) {
      listing[at] = 'e';
    }
  }
  testing::scratch_dir dir;
  dir.write("small.lis", listing);
  testing::run_result run = run_with(dir, {"small.lis"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "quorlan: warning: small.lis: 'G R I D   P O I N T   D E F I N I T I O N' at line 4 "
            "has no rows (a row holds a capital E)\n"
            "quorlan: warning: small.lis: 'F O R C E S   I N   B E A M' at line 34 has no rows (a "
            "row holds a capital E)\n");
  // The warnings belong to standard error alone: scripts read the transcript, and a new line in it
  // could upset them.
  EXPECT_EQ(run.console.find("warning"), std::string::npos);
  for (const char* name : {"beam_summary.out", "BM1.out", "grids.out", "absolute_values.out"}) {
    EXPECT_EQ(dir.read(name), "") << name;
  }
  // The element rows still hold a capital E ("ELEM"), and are read.
  EXPECT_EQ(dir.read("key.out"),
            "key 1  101 1 2  \nkey 2  102 2 3  \nkey 3  103 3 4  \nkey 4  104 4 5  \n");
}

}  // namespace
}  // namespace quorlan
