// The closing reports of a run.
#pragma once

namespace quorlan {

struct run_state;

// Writes each grid's x and its |BM1| and |shear1| envelopes to "absolute_values.out".
void envelope_report(run_state& state);

// Names the eight result files on the console.
void closing_listing(run_state& state);

}  // namespace quorlan
