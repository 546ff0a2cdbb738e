// Room for a large array whose pages the system makes before the array is
// first written, a run of pages on each thread side by side. Filling the
// rows of 100,000 grids page by page on one thread cost more in page faults
// than the merge that fills them; huge pages cost fewer faults, but may wait
// on the system while it compacts memory. Only the whole pages inside the
// room are named, and what they hold stays; where the system cannot make
// pages ahead, they come as they are written, as before.
#pragma once

#include <cstddef>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {

// With `jobs`, side by side; without, on the calling thread.
void fault_in(executor* jobs, void* data, std::size_t bytes);

// Room for `count` values in `values`, its pages made as above.
template <class Value>
void reserve_faulted(executor* jobs, std::vector<Value>& values, std::size_t count) {
  values.reserve(count);
  fault_in(jobs, values.data(), values.capacity() * sizeof(Value));
}

}  // namespace quorlan
