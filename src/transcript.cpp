#include "transcript.h"

#include "results/key_out.h"
#include "text/format.h"

namespace quorlan {

namespace {

std::string_view heading_text(transcript_heading stage) {
  switch (stage) {
    case transcript_heading::element_check:
      return "\n element check \n";
    case transcript_heading::output_filenames:
      return "\n\n Output filenames \n\n";
    case transcript_heading::beam_grids:
      return "\n beam grids \n";
    case transcript_heading::grids_position:
      return "\n grids_position \n";
    case transcript_heading::begin_output:
      return "\n Begin output \n";
  }
  return {};
}

// The line of a failure: a file's, with its name, or a lookup's, with the id sought.
std::string_view failure_format(run_failure::kind what) {
  switch (what) {
    case run_failure::kind::no_listing_name:
    case run_failure::kind::cannot_open:
    case run_failure::kind::cannot_create:
    case run_failure::kind::cannot_make_folder:
      return " Failed to open file: %s \n";
    case run_failure::kind::cannot_read:
      return " Failed to read file: %s \n";
    case run_failure::kind::cannot_write:
      return " Failed to write file: %s \n";
    case run_failure::kind::element_not_found:
      return "\n Error: element %ld not found \n";
    case run_failure::kind::grid_not_found:
      return "\n Error: grid %ld not found \n";
    case run_failure::kind::out_of_memory:
      return {};  // the transcript has no line for it: standard error says it
  }
  return {};
}

}  // namespace

std::string console_message(const run_failure& failure) {
  std::string text;
  if (failure.what == run_failure::kind::element_not_found ||
      failure.what == run_failure::kind::grid_not_found) {
    print(text, failure_format(failure.what), {failure.id});
  } else {
    print(text, failure_format(failure.what), {failure.file});
  }
  return text;
}

void transcript::show(std::string_view words) {
  out_.text().append(words);
  shown();
}

void transcript::shown() {
  if (!holding_) {
    out_.flush_if_full();
    return;
  }
  if (out_.text().size() - held_from_ <= hold_limit_ || !on_full_) return;
  std::function<void()> full = std::move(on_full_);
  on_full_ = nullptr;
  full();
}

void transcript::hold(std::size_t limit, std::function<void()> on_full) {
  if (quiet_) return;
  holding_ = true;
  held_from_ = out_.text().size();
  hold_limit_ = limit;
  on_full_ = std::move(on_full);
}

std::string transcript::take_held() {
  if (!holding_) return {};
  holding_ = false;
  on_full_ = nullptr;
  // Moved, not copied: what is held may be large.
  std::string held = std::move(out_.text());
  out_.text().assign(held, 0, held_from_);
  held.erase(0, held_from_);
  return held;
}

void transcript::show_held(std::string&& held) {
  out_.flush();
  out_.text().swap(held);
  shown();
}

void transcript::banner() {
  // The version and date name the format of this transcript, which scripts
  // read, not the version of the program (that is --version's): they stay
  // as long as the transcript does.
  show("\n quorlan  version 1.1, March 31, 2006 \n");
  show(" Beam forces, moment and shear curves from an analysis listing \n");
}

void transcript::prompt() {
  show("\n\n Enter input filename: \n");
  out_.flush();
}

void transcript::file_opened(std::string_view name) {
  print(out_.text(), " File: %s opened. \n", {name});
  shown();
}

void transcript::heading(transcript_heading stage) { show(heading_text(stage)); }

// " %s \n": the line keeps its own line feed, so the echo ends with a line of one space.
void transcript::word_title_met(std::string& out, std::string_view line) {
  print(out, " %s \n", {line});
}

void transcript::title_met(std::string_view line) {
  word_title_met(out_.text(), line);
  shown();
}

void transcript::shown_later(std::string_view words) { show(words); }

void transcript::element_recorded(std::int32_t id) {
  // " %ld \n", written directly: this runs once per force row pair.
  char number[24];
  std::string& text = out_.text();
  text += ' ';
  text.append(number, write_integer(number, id));
  text += " \n";
  shown();
}

void transcript::element_file_named(std::string_view name) {
  std::string& text = out_.text();
  text += ' ';
  text.append(name);
  text += " \n";
  shown();
}

void transcript::element_defined(std::int32_t key, std::int32_t element_id, std::int32_t end_a_grid,
                                 std::int32_t end_b_grid) {
  append_key_line(out_.text(), key, element_id, end_a_grid, end_b_grid);
  shown();
}

void transcript::results_named(std::span<const std::string_view> names) {
  std::string& text = out_.text();
  text += "\n";
  for (std::string_view name : names) print(text, " %s \n", {name});
  shown();
}

void transcript::failed(const run_failure& failure) { show(console_message(failure)); }

}  // namespace quorlan
