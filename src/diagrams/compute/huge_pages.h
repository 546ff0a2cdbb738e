// A hint to back a large array with huge pages before it is first written.
// Filling 100,000 members page by page cost more in page faults than reading
// the summary that they come from; in pages of 2 MiB it costs a small share.
// Only the whole huge pages inside the array are named, so that nothing
// around it changes; where the hint is not taken, nothing changes at all.
#pragma once

#include <cstddef>
#include <vector>

namespace quorlan {

void prefer_huge_pages(const void* data, std::size_t bytes);

// Room for `count` values in `values`, hinted as above.
template <class Value>
void reserve_in_huge_pages(std::vector<Value>& values, std::size_t count) {
  values.reserve(count);
  prefer_huge_pages(values.data(), values.capacity() * sizeof(Value));
}

}  // namespace quorlan
