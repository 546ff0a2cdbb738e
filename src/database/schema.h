// The tables of a results database, as the README documents them.
#pragma once

namespace quorlan {

extern const char* const results_tables;
// The view of the signed extremes at every grid over the load cases.
extern const char* const results_envelope;

}  // namespace quorlan
