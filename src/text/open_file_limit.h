// How many files the process may hold open at once.
#pragma once

#include <cstddef>

namespace quorlan {

// Raises the soft limit on open files to the hard one, the first time, and
// returns it (0 when it cannot be read). That first call also grows the
// kernel's table of descriptors to fit what the run may hold, and is meant
// to be made while the process has one thread: grown later, each doubling
// of a table that threads share waits for every processor to pass a
// quiescent point, which cost a run with ten thousand element files more
// than creating them.
std::size_t open_file_limit();

}  // namespace quorlan
