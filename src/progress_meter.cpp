#include "progress_meter.h"

#include <algorithm>
#include <cstdio>

namespace quorlan {

namespace {

constexpr std::chrono::milliseconds redraw_every{250};

std::int64_t nanoseconds(std::chrono::steady_clock::duration span) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

}  // namespace

progress_meter::progress_meter(diagnostics& out, const listing_reader& listing, bool shown)
    : out_(out), listing_(listing) {
  if (shown) ticker_ = std::make_unique<ticker>("quorlan-meter", redraw_every, [this] { show(); });
}

progress_meter::~progress_meter() {
  ticker_.reset();
  out_.erase_progress();
}

void progress_meter::start_pass(const char* name) {
  pass_start_ns_ = nanoseconds(std::chrono::steady_clock::now() - run_start_);
  pass_ = name;
}

void progress_meter::show() {
  const char* pass = pass_;
  if (pass == nullptr) return;
  double seconds = static_cast<double>(nanoseconds(std::chrono::steady_clock::now() - run_start_) -
                                       pass_start_ns_) /
                   1e9;
  double reached = static_cast<double>(listing_.reached());
  double size = static_cast<double>(listing_.size());
  char line[160];
  std::snprintf(line, sizeof line, "quorlan: %s: %.0f%% of %.1f MB read, %.0f MB/s", pass,
                size > 0 ? 100 * std::min(reached, size) / size : 100.0, size / 1e6,
                seconds > 0 ? reached / 1e6 / seconds : 0.0);
  out_.show_progress(line);
}

void progress_meter::finish(const run_summary& made) {
  if (ticker_ == nullptr) return;
  ticker_.reset();
  double seconds =
      static_cast<double>(nanoseconds(std::chrono::steady_clock::now() - run_start_)) / 1e9;
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  out_.say(grouped(made.grids) + " grids, " + grouped(made.elements) + " elements, " +
           grouped(made.force_lines) + " force lines, " + grouped(made.files_written) +
           " files written in " + time);
}

}  // namespace quorlan
