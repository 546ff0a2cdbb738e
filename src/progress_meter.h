// The progress line of a run on standard error: which pass runs, how much
// of the listing it has read and how fast, a few times a second; then one
// line that sums the run up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "concurrency/ticker.h"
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
  progress_meter(diagnostics& out, const listing_reader& listing, bool shown);
  ~progress_meter();

  // The pass now running, which reads the listing from its start.
  void start_pass(const char* name);
  // Stops the line and erases it, then sums the run up.
  void finish(const run_summary& made);

 private:
  void show();

  diagnostics& out_;
  const listing_reader& listing_;
  const std::chrono::steady_clock::time_point run_start_ = std::chrono::steady_clock::now();
  std::atomic<const char*> pass_ = nullptr;
  std::atomic<std::int64_t> pass_start_ns_ = 0;  // since run_start_
  std::unique_ptr<ticker> ticker_;
};

}  // namespace quorlan
