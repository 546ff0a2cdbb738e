#include "text/temporary_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

// The temporary files in `folder`: ".NAME.XXXXXX" beside an output,
// "quorlan-database-XXXXXX" in TMPDIR.
std::string temporaries_in(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".") || name.starts_with("quorlan-")) names += name + " ";
  }
  return names;
}

struct interrupted_run {
  bool temporary_seen = false;  // a temporary file appeared in the folder watched
  int signal = 0;               // that which ended the program, or 0
  std::string left;             // the temporary files there after it ended
};

// Runs `argv` in `dir` (with TMPDIR its folder "tmp") and, once a
// temporary file appears in `watched` while the program waits, sends it
// `signals` in turn. The program starts ignoring SIGHUP when `hup_ignored`.
interrupted_run interrupt(const scratch_dir& dir, const std::vector<std::string>& argv,
                          const std::string& watched, const std::vector<int>& signals,
                          bool hup_ignored = false) {
  pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> args;
    for (const std::string& each : argv) args.push_back(const_cast<char*>(each.c_str()));
    args.push_back(nullptr);
    int quiet = ::open("/dev/null", O_RDWR);
    // Whatever this test was started with (nohup, a background job).
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    if (hup_ignored) std::signal(SIGHUP, SIG_IGN);
    if (::chdir(dir.path().c_str()) != 0 || ::setenv("TMPDIR", "tmp", 1) != 0 || quiet < 0 ||
        ::dup2(quiet, STDOUT_FILENO) < 0 || ::dup2(quiet, STDERR_FILENO) < 0) {
      ::_exit(125);
    }
    ::execv(args[0], args.data());
    ::_exit(126);
  }
  interrupted_run run;
  for (int wait = 0; wait < 2000 && !run.temporary_seen; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    run.temporary_seen = !temporaries_in(dir.file(watched)).empty();
  }
  int status = 0;
  bool ended = false;
  for (std::size_t i = 0; i < signals.size() && !ended; ++i) {
    ::kill(child, signals[i]);
    // The last signal is given ten seconds to end the program, the others a tenth.
    int tries = i + 1 == signals.size() ? 2000 : 20;
    for (int wait = 0; wait < tries && !ended; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ended = ::waitpid(child, &status, WNOHANG) == child;
    }
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.left = temporaries_in(dir.file(watched));
  return run;
}

// quorlan waits to open a result file that is a FIFO, after it has made
// its database's temporary file: beside the database, or in TMPDIR for one
// going to a device.
TEST(TemporaryNames, AreRemovedWhenASignalEndsQuorlan) {
  struct row {
    const char* database;
    const char* watched;
    int signal;
  };
  for (const row& each :
       {row{"--database=db.sqlite", ".", SIGTERM}, row{"--database=/dev/null", "tmp", SIGINT},
        row{"--database=db.sqlite", ".", SIGHUP}}) {
    SCOPED_TRACE(each.database + std::string(" ") + strsignal(each.signal));
    scratch_dir dir;
    ASSERT_EQ(::mkdir(dir.file("tmp").c_str(), 0755), 0);
    dir.write("m.lis", "no tables here\n");
    ASSERT_EQ(::mkfifo(dir.file("key.out").c_str(), 0644), 0);
    interrupted_run run =
        interrupt(dir, {QUORLAN_BINARY, "-q", each.database, "m.lis"}, each.watched, {each.signal});
    EXPECT_TRUE(run.temporary_seen);
    EXPECT_EQ(run.signal, each.signal);
    EXPECT_EQ(run.left, "");
  }
}

// quorlan-diagrams reads a summary that is a FIFO whose writer writes
// nothing, its table's temporary file made.
TEST(TemporaryNames, AreRemovedWhenASignalEndsQuorlanDiagrams) {
  for (bool hup_ignored : {false, true}) {
    SCOPED_TRACE(hup_ignored ? "SIGHUP ignored from the start" : "SIGHUP");
    scratch_dir dir;
    ASSERT_EQ(::mkdir(dir.file("tmp").c_str(), 0755), 0);
    dir.write("absolute_values.out", " 10 \t 0.00000e+000 \t 4.00000e+001 \t 2.00000e+001 \n");
    ASSERT_EQ(::mkfifo(dir.file("beam_summary.out").c_str(), 0644), 0);
    int writer = ::open(dir.file("beam_summary.out").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Ignored from the start, SIGHUP stays ignored: SIGTERM ends the program.
    std::vector<int> signals = {SIGHUP};
    if (hup_ignored) signals.push_back(SIGTERM);
    interrupted_run run = interrupt(dir, {QUORLAN_DIAGRAMS_BINARY, "--csv=t.csv", "-o", "p.html"},
                                    ".", signals, hup_ignored);
    ::close(writer);
    EXPECT_TRUE(run.temporary_seen);
    EXPECT_EQ(run.signal, hup_ignored ? SIGTERM : SIGHUP);
    EXPECT_EQ(run.left, "");
  }
}

}  // namespace
}  // namespace quorlan
