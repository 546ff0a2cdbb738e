// How far quorlan is from the floor of the same job on this machine, in one
// run, as scripts of the project measure it:
//   quorlan_bench floor LISTING... [--cpus LIST] [--runs N] [--quorlan PATH]
//                       [--baseline PATH]
// For each listing, N times (default 5): quorlan -q LISTING in a fresh
// folder, pinned to LIST when given, then the floor (floor.h) of the files it
// wrote on as many threads as LIST names (all processors without it), each
// step after a sync. Prints one line per listing: the median times, their
// ratio, quorlan's median user+system time and its largest peak memory.
// With --baseline, that build runs in turn with quorlan and its line follows,
// with the ratio of the two builds' median processor times.
#pragma once

#include <string>
#include <vector>

namespace quorlan::bench {

// `args` are those after "floor"; the exit status: 1 on bad arguments.
int run_floor_ratio(const std::vector<std::string>& args);

}  // namespace quorlan::bench
