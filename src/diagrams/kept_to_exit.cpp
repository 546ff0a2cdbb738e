#include "diagrams/kept_to_exit.h"

#include <malloc.h>

#include <limits>
#include <vector>

namespace quorlan {

namespace {

bool keeping = false;

// The largest block the heap may hand out rather than the system: the
// most it accepts.
constexpr int largest_heap_block = 32 << 20;

// Never destroyed: destroying it at exit would free all that it keeps.
std::vector<std::shared_ptr<const void>>& kept() {
  static auto* objects = new std::vector<std::shared_ptr<const void>>;
  return *objects;
}

}  // namespace

void keep_to_exit() {
  keeping = true;
  // Large blocks come from the heap and stay there once freed, for the next
  // ones: mapping them afresh, unmapping them across the threads and
  // faulting in new zeroed pages cost about 2 ms of a 28 ms run at 100,000
  // elements.
  mallopt(M_MMAP_THRESHOLD, largest_heap_block);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

bool keeping_to_exit() { return keeping; }

void keep_until_exit(std::shared_ptr<const void> object) { kept().push_back(std::move(object)); }

}  // namespace quorlan
