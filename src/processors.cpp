/*
 * Counts the processors in the affinity mask, falling back on the hardware count, and on 1 when
 * that is unknown.
 */
#include "processors.h"

#include <sched.h>

#include <thread>

namespace quorlan {

std::size_t usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : hardware;
}

}  // namespace quorlan
