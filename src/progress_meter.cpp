/*
 * Draws the progress line from a callback that runs as the listing is read, then prints the
 * closing summary. The constructor hooks the callback, start_pass() names the pass and restarts
 * its clock, and block_read() redraws at most every 250 ms. Nothing is drawn before the first
 * start_pass().
 */
#include "progress_meter.h"

#include <algorithm>
#include <cstdio>

namespace quorlan {

namespace {

constexpr std::chrono::milliseconds redraw_every{250};

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

progress_meter::progress_meter(diagnostics& out, listing_reader& listing, bool shown)
    : out_(out), listing_(listing), shown_(shown) {
  if (shown_) listing_.on_block_read([this] { block_read(); });
}

progress_meter::~progress_meter() {
  // The callback captures `this`, so the reader must not keep it once the meter is gone.
  listing_.on_block_read(nullptr);
  out_.erase_progress();
}

void progress_meter::start_pass(const char* name) {
  pass_start_ = std::chrono::steady_clock::now();
  pass_ = name;
}

void progress_meter::block_read() {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  if (pass_ == nullptr || now - drawn_ < redraw_every) return;
  drawn_ = now;
  show(now);
}

void progress_meter::show(std::chrono::steady_clock::time_point now) {
  double seconds = seconds_between(pass_start_, now);
  double reached = static_cast<double>(listing_.reached());
  double size = static_cast<double>(listing_.size());
  char line[160];
  // The share is capped at 100%, and an empty listing counts as fully read. With 50 of 200 MB
  // reached after 0.5 s it shows 25% and 100 MB/s.
  std::snprintf(line, sizeof line, "quorlan: %s: %.0f%% of %.1f MB read, %.0f MB/s", pass_,
                size > 0 ? 100 * std::min(reached, size) / size : 100.0, size / 1e6,
                seconds > 0 ? reached / 1e6 / seconds : 0.0);
  out_.show_progress(line);
}

void progress_meter::finish(const run_summary& made) {
  if (!shown_) return;
  listing_.on_block_read(nullptr);
  // Timed from the meter's construction, so it spans all passes.
  double seconds = seconds_between(run_start_, std::chrono::steady_clock::now());
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  out_.say(grouped(made.grids) + " grids, " + grouped(made.elements) + " elements, " +
           grouped(made.force_lines) + " force lines, " + grouped(made.files_written) +
           " files written in " + time);
}

}  // namespace quorlan
