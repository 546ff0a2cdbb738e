// A real run pinned to one processor has one thread, and one pinned to N
// processors at most N + 1 at any moment, whatever its stages do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "make_listing.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// The "Threads:" of /proc/<pid>/status, or 0 once the process is gone.
std::size_t threads_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  return 0;
}

struct pinned_run {
  int status = -1;
  std::size_t peak_threads = 0;
};

// Runs quorlan on `listing` in `dir` on the first `processors` processors,
// looking at its threads until it ends.
pinned_run run_pinned(const testing::scratch_dir& dir, const std::string& listing, int processors) {
  pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < processors; ++cpu) CPU_SET(cpu, &set);
    int quiet = ::open("/dev/null", O_WRONLY);
    if (::chdir(dir.path().c_str()) != 0 || ::sched_setaffinity(0, sizeof set, &set) != 0 ||
        quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0) {
      ::_exit(125);
    }
    ::execl(QUORLAN_BINARY, "quorlan", listing.c_str(), static_cast<char*>(nullptr));
    ::_exit(126);
  }
  pinned_run run;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    run.peak_threads = std::max(run.peak_threads, threads_of(child));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

int processors_here() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

TEST(PeakThreadsRun, HasOneThreadOnOneProcessorAndAtMostOneMoreThanProcessorsOnMore) {
  testing::scratch_dir dir;
  // Every stage has work for the workers: large enough for the census to
  // look ahead in parts and the element files to be written in rounds.
  bench::make_listing(dir.file("model.lis"), {2001, 60, 1});
  for (int processors : {1, 2, processors_here()}) {
    if (processors > processors_here()) continue;
    SCOPED_TRACE(processors);
    pinned_run run = run_pinned(dir, "model.lis", processors);
    EXPECT_EQ(run.status, 0);
    if (processors == 1) {
      EXPECT_EQ(run.peak_threads, 1u);
    } else {
      EXPECT_LE(run.peak_threads, static_cast<std::size_t>(processors) + 1);
    }
  }
}

}  // namespace
}  // namespace quorlan
