// How many processors this process may run on.
#pragma once

#include <cstddef>

namespace quorlan {

// The processors in the process's affinity mask (at least 1): the thread
// count follows them, so a run pinned to one core uses no extra threads.
std::size_t usable_processors();

}  // namespace quorlan
