#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "command_line/quorlan_options.h"
#include "quorlan.h"
#include "run_state.h"
#include "text/open_file_limit.h"
#include "text/standard_streams.h"
#include "text/temporary_names.h"

int main(int argc, char** argv) {
  quorlan::hold_standard_streams();
  // A reader of the transcript that goes away must not end the run half-way.
  std::signal(SIGPIPE, SIG_IGN);
  quorlan::remove_temporaries_on_signals();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  quorlan::quorlan_command command = quorlan::parse_quorlan_command(args);
  if (command.action != quorlan::quorlan_command::run) return quorlan::answer(command);
  // Before the run's threads exist, so that no open waits for the table to grow.
  quorlan::open_file_limit();
  quorlan::run_state state;
  state.console.attach(STDOUT_FILENO);
  state.standard_error.attach(STDERR_FILENO);
  return quorlan::run_quorlan(state, command.options, stdin);
}
