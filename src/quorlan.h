// The run driver: the banner, the prompt, the fixed streams and the stages
// in their fixed order.
#pragma once

#include <cstdio>

namespace quorlan {

struct run_state;

// Asks for the listing's name on `input`, opens the listing and the eight
// result files and reports each; ends the run when one cannot be opened.
void open_files(run_state& state, std::FILE* input);

// One whole run; returns the exit status: 0, or 1 after a reported failure.
int run_quorlan(run_state& state, std::FILE* input);

}  // namespace quorlan
