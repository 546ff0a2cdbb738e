// The run driver: the banner, the prompt, the fixed streams and the stages
// in their fixed order.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace quorlan {

struct run_state;

enum class progress_shown { when_a_terminal, always, never };

// What the command line asks of a run.
struct run_options {
  std::optional<std::string> listing;  // asked for on the input when not given
  std::string output_folder;           // the working folder when empty
  bool quiet = false;                  // no transcript
  progress_shown progress = progress_shown::never;
  std::string database;  // the results database to write, when not empty
};

// Whether a run draws its progress on `error_fd`: `auto` draws it on a
// terminal, unless the transcript goes to `output_fd` on the same terminal.
bool shows_progress(progress_shown when, bool quiet, int output_fd, int error_fd);

// One whole run; returns the exit status: 0, or 1 after a reported failure.
// `input` is where the listing's name is asked for.
int run_quorlan(run_state& state, const run_options& options, std::FILE* input);

}  // namespace quorlan
