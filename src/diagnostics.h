// What a run says on standard error, beside the transcript on standard
// output: why it failed, warnings, and a progress line that is rewritten in
// place. Each line is written whole, by the run's own thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan {

class diagnostics {
 public:
  // Writes to `fd`; nowhere when it is -1.
  explicit diagnostics(int fd = -1) : fd_(fd) {}
  void attach(int fd) { fd_ = fd; }

  // "quorlan: <text>".
  void say(std::string_view text);
  // "quorlan: warning: <text>".
  void warn(std::string_view text);
  // Keeps the lines said from now on, until release() writes them or
  // drop_held() drops them; the progress line is still shown.
  void hold() { holding_ = true; }
  void release();
  void drop_held();

  // Shows `line` in place of the progress line shown before.
  void show_progress(std::string_view line);
  void erase_progress();

 private:
  void write(std::string_view text);

  int fd_;
  std::size_t progress_shown_ = 0;  // characters of the progress line on the terminal
  bool holding_ = false;
  std::string held_;
};

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t number);

}  // namespace quorlan
