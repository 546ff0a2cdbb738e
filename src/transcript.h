// The transcript of a run on standard output, worded in one place. Stages
// say what happened (a title met, an element recorded, a file opened, a
// stage begun) and this says it as users and their scripts have always
// read it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "run_failure.h"
#include "text/out_file.h"

namespace quorlan {

// The stages' headings, in the order a run shows them.
enum class transcript_heading {
  element_check,
  output_filenames,
  beam_grids,
  grids_position,
  begin_output
};

// The transcript's line for `failure`.
std::string console_message(const run_failure& failure);

class transcript {
 public:
  // Shows the transcript on `fd`. One never attached (a stage's test) keeps
  // what it is told, up to a block, for text().
  void attach(int fd) { out_.attach(fd, "standard output"); }
  // Keeps nothing and shows nothing (a quiet run).
  void discard() {
    out_.discard();
    quiet_ = true;
  }

  // Keeps what it is told from now on, without showing it, until
  // take_held(); calls `on_full` once when more than `limit` is kept.
  // A quiet transcript keeps nothing.
  void hold(std::size_t limit, std::function<void()> on_full);
  // Ends the hold and hands back what was kept, which is then not shown.
  std::string take_held();
  // Shows what take_held() handed back, after what was told since.
  void show_held(std::string&& held);

  void banner();
  // Asks for the listing's name, and shows the question before the answer is awaited.
  void prompt();
  void file_opened(std::string_view name);
  void heading(transcript_heading stage);
  // A line that holds a section's title, as read: with its line feed when it has one.
  void title_met(std::string_view line);
  // The same words kept in `out`, for a pass that shows them later with shown_later().
  static void word_title_met(std::string& out, std::string_view line);
  void shown_later(std::string_view words);
  // A force row pair of element `id` in the census.
  void element_recorded(std::int32_t id);
  // A file of an element, named after the census.
  void element_file_named(std::string_view name);
  // An element definition, as its line in "key.out".
  void element_defined(std::int32_t key, std::int32_t element_id, std::int32_t end_a_grid,
                       std::int32_t end_b_grid);
  // The result files, named at the end of a run.
  void results_named(std::span<const std::string_view> names);
  // The line for the failure that ended the run.
  void failed(const run_failure& failure);

  // What is kept and not written yet.
  const std::string& text() const { return out_.text(); }
  // Writes what is left; false when any write failed, with write_error() saying why.
  bool finish() { return out_.finish(); }
  int write_error() const { return out_.write_error(); }

 private:
  void show(std::string_view words);
  // After text is added: shows it when enough is kept, unless it is held.
  void shown();

  out_file out_;
  bool quiet_ = false;
  bool holding_ = false;
  std::size_t held_from_ = 0;  // where the held text begins
  std::size_t hold_limit_ = 0;
  std::function<void()> on_full_;
};

}  // namespace quorlan
