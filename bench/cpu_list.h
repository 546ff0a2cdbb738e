// A list of processors as taskset takes it ("0-3,8"), for pinning the runs
// of a benchmark.
#pragma once

#include <string_view>
#include <vector>

namespace quorlan::bench {

// The processors `list` names, in order, each once; throws
// std::invalid_argument naming what is wrong when it is not such a list or
// names a processor this process may not run on.
std::vector<int> parse_cpu_list(std::string_view list);

}  // namespace quorlan::bench
