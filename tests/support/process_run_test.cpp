// The runner every test and benchmark starts programs with, on small
// commands of the system's shell whose outcome is known.
#include "support/process_run.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "support/scratch_run.h"

namespace quorlan::testing {
namespace {

// Leaves the other fields at their defaults, so both outputs are kept and the child is neither
// pinned nor limited.
process_request shell(const std::string& script) { return {.argv = {"sh", "-c", script}}; }

// Up to `count` of the processors this process may run on.
std::vector<int> first_processors(std::size_t count) {
  cpu_set_t allowed;
  // Cleared first, so that a failed sched_getaffinity gives an empty list.
  CPU_ZERO(&allowed);
  ::sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE && processors.size() < count; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  }
  return processors;
}

TEST(ProcessRun, KeepsWhatTheProgramReadsAndWrites) {
  struct row {
    const char* name;
    process_request request;
    int status;
    std::string out, err;
  };
  process_request with_input = shell("cat; echo to error >&2");
  with_input.input = "line one\nline two";
  // The second write may meet the pipe open or closed; either way the run goes on.
  process_request first_line =
      shell("trap '' PIPE; echo first; echo second 2>/dev/null; echo went on >&2");
  first_line.out = output_to::pipe_read_once;
  // The write fails, so the echo after || reports it on standard error, while the shell's own
  // message goes to /dev/null. That last echo succeeds, hence status 0.
  process_request full = shell("echo lost 2>/dev/null || echo failed >&2");
  full.out = output_to::full_device;
  process_request closed = shell("echo lost 2>/dev/null || echo failed >&2");
  closed.out = output_to::closed;
  process_request discarded = shell("echo lost; echo kept >&2");
  discarded.out = output_to::null_device;
  // With `program` set, /bin/sh is run directly and argv[0] is only the name the script sees as
  // $0.
  process_request named = {.argv = {"named-so", "-c", "echo $0"}, .program = "/bin/sh"};
  // The last two rows tell the runner's own statuses apart: 126 follows a failed exec, 125 a
  // failed chdir, which comes before the exec, so `true` never runs.
  const row rows[] = {
      {"input, output and error", with_input, 0, "line one\nline two", "to error\n"},
      {"the exit status", shell("exit 3"), 3, "", ""},
      {"a pipe read for one line", first_line, 0, "first\n", "went on\n"},
      {"standard output on /dev/full", full, 0, "", "failed\n"},
      {"standard output closed", closed, 0, "", "failed\n"},
      {"standard output on /dev/null", discarded, 0, "", "kept\n"},
      {"argv[0] apart from the program", named, 0, "named-so\n", ""},
      {"a program that is not there", {.argv = {"/nonexistent/program"}}, 126, "", ""},
      {"a folder that is not there", {.argv = {"true"}, .folder = "/nonexistent"}, 125, "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    process_result run = run_process(r.request);
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, r.err);
  }
}

TEST(ProcessRun, RunsInItsFolderOnItsProcessorsWithItsFileLimit) {
  scratch_dir dir;
  process_request where = shell("pwd -P");
  where.folder = dir.path();
  // Both sides print the path with pwd -P, so a symbolic link in the temporary folder's path makes
  // no difference.
  EXPECT_EQ(run_process(where).out,
            run_process({.argv = {"sh", "-c", "cd " + dir.path() + " && pwd -P"}}).out);
  process_request pinned = shell("nproc");
  pinned.one_processor = true;
  EXPECT_EQ(run_process(pinned).out, "1\n");
  process_request listed = shell("nproc");
  // May hold a single processor, so the expected number is the list's size, not 2.
  listed.processors = first_processors(2);
  EXPECT_EQ(run_process(listed).out, std::to_string(listed.processors.size()) + "\n");
  process_request limited = shell("ulimit -n");
  limited.open_files = 40;
  EXPECT_EQ(run_process(limited).out, "40\n");
}

TEST(ProcessRun, EndsAProgramThatOutlivesItsLimit) {
  process_request slow = shell("sleep 30");
  slow.seconds_limit = 1;
  process_result run = run_process(slow);
  EXPECT_EQ(run.status, -1);
  // The sleep alone would take 30 seconds; ending in under 10 shows that it was killed, with room
  // for a slow machine beyond the 1-second limit.
  EXPECT_LT(run.seconds, 10);
}

TEST(ProcessRun, CountsTheProcessorTimeOfTheChild) {
  // Sleeping passes time but uses almost no processor time, so a runner that reported elapsed time
  // here would exceed the 0.1 bound.
  process_result idle = run_process(shell("sleep 0.2"));
  process_result busy = run_process(shell("i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done"));
  EXPECT_LT(idle.cpu_seconds, 0.1);
  EXPECT_GT(busy.cpu_seconds, 0.05);
}

}  // namespace
}  // namespace quorlan::testing
