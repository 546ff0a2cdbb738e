// The progress line of a run on standard error: which pass runs, how much
// of the listing it has read and how fast, a few times a second; then one
// line that sums the run up. It needs no thread of its own: the reading
// thread looks at the clock each time it reads a block of the listing.
#pragma once

#include <chrono>
#include <cstdint>

#include "diagnostics.h"
#include "text/listing_reader.h"

namespace quorlan {

// What a run made, for its closing line.
struct run_summary {
  std::size_t grids = 0;
  std::size_t elements = 0;
  std::uint64_t force_lines = 0;
  std::size_t files_written = 0;
};

class progress_meter {
 public:
  // Shows nothing unless `shown`.
  progress_meter(diagnostics& out, listing_reader& listing, bool shown);
  ~progress_meter();
  progress_meter(const progress_meter&) = delete;
  progress_meter& operator=(const progress_meter&) = delete;

  // The pass now running, which reads the listing from its start.
  void start_pass(const char* name);
  // Stops the line and erases it, then sums the run up.
  void finish(const run_summary& made);

 private:
  void block_read();
  void show(std::chrono::steady_clock::time_point now);

  diagnostics& out_;
  listing_reader& listing_;
  bool shown_;
  const std::chrono::steady_clock::time_point run_start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point pass_start_ = run_start_;
  std::chrono::steady_clock::time_point drawn_ = run_start_;
  const char* pass_ = nullptr;
};

}  // namespace quorlan
