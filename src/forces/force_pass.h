// The pass over the force tables that writes the summary, the four curve
// files and the per-element files, and gathers the envelopes.
#pragma once

namespace quorlan {

struct run_state;

// Reads every force section to the end of the listing, in pairs of rows:
// end A of an element, then end B.
void force_pass(run_state& state);

}  // namespace quorlan
