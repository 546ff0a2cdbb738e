// quorlan's own command line: quorlan [OPTION]... [LISTING].
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "quorlan.h"

namespace quorlan {

struct quorlan_command {
  enum kind { run, help, version, bad_usage };
  kind action = run;
  run_options options;
  std::string error;  // the reason of a bad usage
};

// Reads the arguments after the program's name.
quorlan_command parse_quorlan_command(std::span<const std::string_view> args);

// Answers a command that is not a run (help, version, bad usage) on the
// right stream; returns the exit status.
int answer(const quorlan_command& command);

}  // namespace quorlan
