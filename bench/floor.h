// The physical floor of one run: a program that already holds every output
// file's bytes reads the listing once and, while it does, creates and writes
// those files. Nothing does the same job faster on the machine, so the time
// of a run over the floor's is comparable from one machine to the next.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan::bench {

struct held_file {
  std::string name;
  std::string bytes;
};

// Every regular file in `folder`, read into memory.
std::vector<held_file> hold_files(const std::filesystem::path& folder);

struct floor_time {
  double seconds;
  // User + system time of this process meanwhile: the floor's own, since
  // nothing else runs in the bench while it does.
  double cpu_seconds;
};

// The time of the floor: `listing` read on one thread while `writers`
// threads create `files` in the empty folder `into`. `threads` runs them: at
// least writers + 1 threads.
floor_time floor_seconds(const std::filesystem::path& listing, const std::vector<held_file>& files,
                         const std::filesystem::path& into, std::size_t writers, executor& threads);

}  // namespace quorlan::bench
