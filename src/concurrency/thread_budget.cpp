/*
 * Counts the processors in the affinity mask, or takes hardware_concurrency() when that fails; its
 * possible 0 becomes 1 in the constructor.
 */
#include "concurrency/thread_budget.h"

#include <sched.h>

#include <thread>

namespace quorlan {

thread_budget thread_budget::of_this_process() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return thread_budget(static_cast<std::size_t>(count));
  }
  return thread_budget(std::thread::hardware_concurrency());
}

}  // namespace quorlan
