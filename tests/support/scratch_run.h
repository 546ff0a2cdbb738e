// Runs the real quorlan and quorlan-diagrams binaries in a scratch folder,
// quorlan with the listing's name on standard input, and reads back what
// they wrote.
#pragma once

#include <sys/resource.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/process_run.h"

namespace quorlan::testing {

class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  void write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::string path_;
};

struct run_options {
  std::string input;                     // standard input: the listing's name and its line feed
  rlim_t open_files = 0;                 // limit on open files, when not 0
  bool one_processor = false;            // pinned to one processor: no worker threads
  std::vector<std::string> arguments{};  // after the program's name
  output_to console = output_to::kept;   // where standard output goes
};

struct run_result {
  int status = -1;      // exit status, or -1 when the program did not exit normally
  std::string console;  // what standard output received (its first line, through a pipe)
  std::string errors;   // standard error
};

run_result run_in(const scratch_dir& dir, const run_options& options);
// The usual case: the name typed, then a line feed.
run_result run_on(const scratch_dir& dir, std::string_view listing_name);

// quorlan-diagrams with `args`, in `folder`; ended after two minutes.
process_result run_diagrams(const std::vector<std::string>& args, const std::string& folder);

// The names in `folder`, sorted and joined by spaces.
std::string folder_listing(const std::string& folder);

// Lines joined with "\n" after each, to keep fixture listings readable.
std::string lines(std::initializer_list<std::string_view> each);

// The parts, one after another.
std::string cat(std::initializer_list<std::string_view> parts);

}  // namespace quorlan::testing
