// Runs a program as a child process, as the tests and the benchmarks start
// every program: its arguments, standard input and working folder set, where
// asked pinned to processors or held to a number of open files, its
// standard output and error kept or sent where asked, and its exit status,
// time, processor time and peak memory returned.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace quorlan::testing {

// Where the child's standard output or error goes.
enum class output_to {
  kept,            // a file, read back into the result
  inherited,       // this process's own
  null_device,     // /dev/null
  closed,          // nowhere: the descriptor is closed
  full_device,     // /dev/full, where every write fails
  pipe_read_once,  // standard output only: a pipe whose reader takes the first line and leaves
};

struct process_request {
  std::vector<std::string> argv;  // argv[0] as the program sees it
  std::string program{};          // the file to run; empty: argv[0], looked up on PATH
  std::string folder{};           // the working folder; empty: this process's
  std::string input{};            // all of standard input
  output_to out = output_to::kept;
  output_to err = output_to::kept;
  bool one_processor = false;     // pinned to the first processor this process may use
  std::vector<int> processors{};  // else pinned to these, when not empty
  rlim_t open_files = 0;          // limit on open files, when not 0
  int seconds_limit = 0;          // killed after that many seconds, when not 0
};

struct process_result {
  int status = -1;         // exit status; -1 when it did not exit normally or in time
  std::string out;         // standard output when kept (its first line, through a pipe)
  std::string err;         // standard error when kept
  double seconds = 0;      // from its start to its end
  double cpu_seconds = 0;  // its user and system time
  long peak_rss_kib = 0;   // its peak resident memory
};

// Runs `request` to its end. Exit status 125: the child could not be set
// up; 126: the program could not be run.
process_result run_process(const process_request& request);

// A run as the benchmarks time it: `argv` in `folder` with `input` on
// standard input, standard output on /dev/null and standard error this
// process's own.
process_result run_timed(std::vector<std::string> argv, const std::string& folder,
                         std::string input = {});

}  // namespace quorlan::testing
