// Input that other programs and hand edits produce: the run must end with
// its normal transcript or a clear message, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/expected_output.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using namespace std::string_literals;
using testing::lines;

const std::string grids{testing::grids_title};

std::string garbage() {
  std::mt19937 random(5);
  std::string bytes(64 * 1024, '\0');
  // Every byte value but 'E' and 'F', so no title or row can form.
  for (char& c : bytes) {
    do c = static_cast<char>(random());
    while (c == 'E' || c == 'F');
  }
  return bytes;
}

TEST(HostileInputRun, EndsWithTheNormalTranscriptOrAClearMessage) {
  struct row {
    const char* name;
    std::string listing;
    std::string input;  // standard input; empty means "model.lis\n"
    int status;
    std::string console;  // the whole console; empty means that of a run without sections
  };
  const std::string long_name(5000, 'n');
  const row rows[] = {
      {"an empty file", "", "", 0, ""},
      {"binary garbage", garbage(), "", 0, ""},
      {"one line of 10 MB", std::string(10 << 20, 'x'), "", 0, ""},
      {"CR without LF is one line", "a\rb\rc\r", "", 0, ""},
      {"a title as the last line", "x\n" + grids, "", 0,
       testing::console_of_run("model.lis", {.grids = testing::echoed_title(grids)})},
      {"a listing that ends inside the heading lines", lines({grids, "h", "h"}), "", 0,
       testing::console_of_run("model.lis", {.grids = testing::echoed_title(grids + "\n")})},
      {"a title hidden behind a NUL", "x\0"s + grids + "\nh\nh\nh\n 1 0 1E0 0 0\n", "", 0, ""},
      {"a name of 5,000 characters", "", long_name + "\n", 1,
       testing::console_banner() + testing::failed_to_open(long_name)},
      {"empty standard input", "", "\n", 1,
       testing::console_banner() + testing::failed_to_open("")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    dir.write("model.lis", r.listing);
    testing::run_result run = testing::run_in(dir, {r.input.empty() ? "model.lis\n" : r.input});
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.console, r.console.empty() ? testing::console_of_run("model.lis") : r.console);
  }
}

TEST(HostileInputRun, ReadsNumbersOutOfRangeAsTheCLibraryDoes) {
  testing::scratch_dir dir;
  // A NUL ends what a line says: the junk after it is not read.
  dir.write("model.lis", lines({grids, "h", "h", "h",
                                "  123456789012345678901234567890  0  1e400  -1e400  1e-400  E",
                                "  -99999999999999999999  0  nan  -0.0E+00  0x1p3  E"}) +
                             "  5  0  1.0E+00  2.0E+00  3.0E+00\0 9 9 9\n"s);
  EXPECT_EQ(testing::run_on(dir, "model.lis").status, 0);
  EXPECT_EQ(
      dir.read("grids.out"),
      testing::grids_out({{"2147483647", {"2147483647.000000", "inf", "-inf", "0.000000"}},
                          {"-2147483648", {"-2147483648.000000", "nan", "-0.000000", "8.000000"}},
                          {"5", {"5.000000", "1.000000", "2.000000", "3.000000"}}}));
  EXPECT_EQ(dir.read("absolute_values.out"),
            lines({" 2147483647 \t          inf \t 0.00000e+000 \t 0.00000e+000 ",
                   " -2147483648 \t          nan \t 0.00000e+000 \t 0.00000e+000 ",
                   " 5 \t 1.00000e+000 \t 0.00000e+000 \t 0.00000e+000 "}));
}

// Listings printed by real analysis programs, whose tables differ from the
// layout read here: each must end with status 0 or 1 and a clear last line.
TEST(RealListingsRun, RunToAClearEnd) {
  const std::filesystem::path folder =
      std::filesystem::path(QUORLAN_SOURCE_DIR) / ".." / "shared" / "listings" / "real";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real listings at " << folder;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".lis") continue;
    SCOPED_TRACE(entry.path().string());
    ++seen;
    testing::scratch_dir dir;
    testing::run_result run = testing::run_on(dir, entry.path().string());
    if (run.status == 0) {
      EXPECT_TRUE(run.console.ends_with(testing::console_end()));
    } else {
      EXPECT_EQ(run.status, 1);
      std::size_t last = run.console.rfind("\n Error: ");
      ASSERT_NE(last, std::string::npos) << run.console.substr(run.console.size() - 300);
      EXPECT_TRUE(run.console.ends_with(" not found \n"));
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace quorlan
