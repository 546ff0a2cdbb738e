/*
 * Hands the fixed list of result file names to the transcript.
 */
#include "forces/closing_listing.h"

#include "results/fixed_outputs.h"

namespace quorlan {

void closing_listing(transcript& console) { console.results_named(fixed_output_names); }

}  // namespace quorlan
