// Where `--progress=auto` draws the progress: on a terminal of its own, never
// among the transcript's lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quorlan.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// A terminal pair; `made` is false, with the reason in `why`, where none can be had.
struct terminal {
  terminal() {
    made = ::openpty(&controller, &device, nullptr, nullptr, nullptr) == 0;
    if (!made) why = std::string("openpty: ") + std::strerror(errno);
  }
  // Where openpty failed there is nothing to close, as both descriptors are still -1.
  ~terminal() {
    if (!made) return;
    ::close(controller);
    ::close(device);
  }
  // A copy would close the same two descriptors a second time.
  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  int controller = -1;
  int device = -1;
  bool made = false;
  std::string why;
};

TEST(ProgressOnTerminal, AutoDrawsOnlyOnATerminalTheTranscriptDoesNotShare) {
  terminal one, other;
  // A system without free terminals skips the test instead of failing it.
  if (!one.made || !other.made) GTEST_SKIP() << one.why << other.why;
  testing::scratch_dir dir;
  dir.write("file", "");
  int file = ::open(dir.file("file").c_str(), O_WRONLY);
  ASSERT_GE(file, 0);
  struct row {
    const char* what;
    progress_shown when;
    bool quiet;
    int output;  // the transcript's descriptor
    int error;   // standard error's
    bool shown;
  };
  // The duplicated descriptor has another number but leads to the same terminal, so comparing
  // numbers would not be enough. Quiet turns the answer for a shared terminal to true, because the
  // transcript then does not use it. The settings always and never hold whatever the descriptors
  // are.
  const row rows[] = {
      {"error on a terminal, output in a file", progress_shown::when_a_terminal, false, file,
       one.device, true},
      {"both on one terminal", progress_shown::when_a_terminal, false, one.device, one.device,
       false},
      {"both on one terminal, two descriptors", progress_shown::when_a_terminal, false, one.device,
       ::dup(one.device), false},
      {"both on one terminal, quiet", progress_shown::when_a_terminal, true, one.device, one.device,
       true},
      {"on two terminals", progress_shown::when_a_terminal, false, one.device, other.device, true},
      {"error in a file", progress_shown::when_a_terminal, false, one.device, file, false},
      {"always, on one terminal", progress_shown::always, false, one.device, one.device, true},
      {"always, error in a file", progress_shown::always, false, file, file, true},
      {"never", progress_shown::never, false, file, other.device, false},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(shows_progress(each.when, each.quiet, each.output, each.error), each.shown);
  }
  ::close(rows[2].error);
  ::close(file);
}

// Runs quorlan in `dir` with standard output and standard error on one
// new terminal; what the terminal received, or the reason it could not run.
std::string run_on_terminal(const testing::scratch_dir& dir, std::vector<std::string> arguments,
                            bool& ran) {
  int controller = -1;
  pid_t child = ::forkpty(&controller, nullptr, nullptr, nullptr);
  if (child < 0) {
    ran = false;
    return std::string("forkpty: ") + std::strerror(errno);
  }
  if (child == 0) {
    arguments.insert(arguments.begin(), QUORLAN_BINARY);
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must not change from here on; the
    // program's name was inserted before this loop for that reason.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A successful execv does not return, so status 126 means that the folder or the program could
    // not be reached. Leaving by _exit keeps the child from running the test program's exit
    // handlers and flushing its copied buffers.
    if (::chdir(dir.path().c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(126);
  }
  std::string received;
  char block[4096];
  // The output is read to its end before the child is waited for. A child that filled the
  // terminal's buffer would otherwise block, and the wait would never end.
  for (;;) {
    ssize_t got = ::read(controller, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the terminal's last user is gone
    received.append(block, static_cast<std::size_t>(got));
  }
  ::close(controller);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Ending by a signal or with another status counts as not having run, and the text received then
  // serves as the reason.
  ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return received;
}

TEST(ProgressOnTerminal, AutoLeavesATerminalSharedWithTheTranscriptToIt) {
  testing::scratch_dir dir;
  std::ifstream example(std::string(QUORLAN_SOURCE_DIR) + "/examples/beam_line.lis");
  dir.write("beam.lis", std::string(std::istreambuf_iterator<char>(example), {}));
  bool ran = false;
  std::string never = run_on_terminal(dir, {"--progress=never", "beam.lis"}, ran);
  // Only a missing terminal skips the test; if the program itself failed, the next check reports
  // it with its output.
  if (!ran && never.starts_with("forkpty")) GTEST_SKIP() << never;
  ASSERT_TRUE(ran) << never;
  std::string automatic = run_on_terminal(dir, {"beam.lis"}, ran);
  ASSERT_TRUE(ran) << automatic;
  // Without a progress option the terminal must receive exactly the same bytes as with progress
  // turned off.
  EXPECT_EQ(automatic, never);
  EXPECT_NE(never.find(" File: beam.lis opened. "), std::string::npos) << never;
  // Quiet, the terminal is the progress line's own.
  std::string quiet = run_on_terminal(dir, {"-q", "beam.lis"}, ran);
  ASSERT_TRUE(ran) << quiet;
  // The expected text stops before the time taken, which differs from run to run.
  EXPECT_NE(quiet.find("quorlan: 5 grids, 4 elements, 16 force lines, 16 files written in "),
            std::string::npos)
      << quiet;
}

}  // namespace
}  // namespace quorlan
