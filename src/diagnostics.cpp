/*
 * Writes messages and a progress line to one descriptor without mixing them. A message blanks the
 * progress line before it is written; while holding is on it gathers in held_ instead, for
 * release() or drop_held().
 */
#include "diagnostics.h"

#include <algorithm>

#include "concurrency/background_writer.h"
#include "text/write_all.h"

namespace quorlan {

void diagnostics::say(std::string_view text) {
  std::string line = "quorlan: ";
  line.append(text).append("\n");
  if (holding_) {
    held_ += line;
    return;
  }
  erase_progress();
  write(line);
}

void diagnostics::release() {
  holding_ = false;
  if (held_.empty()) return;
  erase_progress();
  write(held_);
  held_.clear();
}

void diagnostics::drop_held() {
  holding_ = false;
  held_.clear();
}

void diagnostics::warn(std::string_view text) { say(std::string("warning: ").append(text)); }

void diagnostics::show_progress(std::string_view line) {
  std::string text = "\r";
  text.append(line);
  // Blanks cover what is left of a longer line shown before.
  if (line.size() < progress_shown_) text.append(progress_shown_ - line.size(), ' ');
  write(text);
  // The widest line counts, not the latest: after lines of 20 and 12 characters this stays 20, so
  // erasing covers both.
  progress_shown_ = std::max(progress_shown_, line.size());
}

void diagnostics::erase_progress() {
  if (progress_shown_ == 0) return;
  std::string blank = "\r";
  blank.append(progress_shown_, ' ').append("\r");
  write(blank);
  progress_shown_ = 0;
}

void diagnostics::write(std::string_view text) {
  // Standard error that cannot be written has nobody to tell.
  if (fd_ >= 0) write_all(fd_, text.data(), text.size());
}

std::string grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits is left: in 1234567 at i = 1 (6 left) and i =
    // 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace quorlan
