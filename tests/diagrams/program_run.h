// Runs a program in a folder and keeps what it printed, for the tests that
// run quorlan-diagrams and the browser.
#pragma once

#include <string>
#include <vector>

namespace quorlan::testing {

struct program_result {
  int status = -1;  // exit status, or -1 when it did not exit normally or in time
  std::string out;
  std::string err;
};

// Runs argv (argv[0] a path, or a name looked up on PATH) in `folder` with
// standard input from /dev/null; ends it after `seconds`.
program_result run_program(const std::vector<std::string>& argv, const std::string& folder,
                           int seconds = 120);

// quorlan-diagrams with `args`, in `folder`.
program_result run_diagrams(const std::vector<std::string>& args, const std::string& folder);

// The names in `folder`, sorted and joined by spaces.
std::string folder_listing(const std::string& folder);

}  // namespace quorlan::testing
