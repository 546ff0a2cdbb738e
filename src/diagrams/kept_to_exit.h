// Memory a program's one run has done with, left for the system to take
// back when the process ends. The system takes all of a process's pages at
// once, far faster than freeing gives them back block by block: for a model
// of 100,000 elements, freeing cost quorlan-diagrams about a seventh of its
// run. Keeping is off unless a program turns it on, so that tests and other
// callers free as usual.
#pragma once

#include <memory>
#include <utility>

namespace quorlan {

// From now on, what is left to exit is kept until the process ends, and
// freed memory stays with the process for its later blocks. For a
// program's main, before it starts any thread.
void keep_to_exit();
bool keeping_to_exit();

// Keeps `object` to the end of the process, where it stays reachable, so
// that a leak checker does not count it.
void keep_until_exit(std::shared_ptr<const void> object);

// Done with `values`: when keeping, their contents move to objects kept to
// exit, and what is left in them holds no memory; otherwise they are
// untouched and freed by their owners as usual.
template <class... Values>
void leave_to_exit(Values&... values) {
  if (keeping_to_exit()) (keep_until_exit(std::make_shared<const Values>(std::move(values))), ...);
}

}  // namespace quorlan
