#include "diagrams/compute/faulted_room.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "concurrency/run_each.h"

namespace quorlan {

namespace {

// A thread's share: enough pages that the call costs little beside them.
constexpr std::uintptr_t run_bytes = std::uintptr_t{1} << 20;

}  // namespace

void fault_in(executor* jobs, void* data, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto begin = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t end = (begin + bytes) & ~(page - 1);
  begin = (begin + page - 1) & ~(page - 1);
  if (data == nullptr || end <= begin) return;
  std::size_t runs = (end - begin + run_bytes - 1) / run_bytes;
  run_each(jobs, runs, [&](std::size_t run) {
    std::uintptr_t from = begin + run * run_bytes;
    std::uintptr_t to = std::min(from + run_bytes, end);
    // A failure (no such advice on this system) leaves the pages to come when written.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  });
}

}  // namespace quorlan
