// How many threads a run may use, decided once from the processors the
// process may run on, and handed to every stage.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quorlan {

class thread_budget {
 public:
  // The processors in the process's affinity mask: a run pinned to one
  // processor uses no thread besides its own.
  static thread_budget of_this_process();
  explicit thread_budget(std::size_t processors)
      : processors_(std::max<std::size_t>(processors, 1)) {}

  std::size_t processors() const { return processors_; }
  // Threads besides the caller's own: none on one processor, where all
  // work runs on the caller's; else one for each processor, since the
  // caller mostly hands work out and waits for room.
  std::size_t workers() const { return processors_ == 1 ? 0 : processors_; }

 private:
  std::size_t processors_;
};

}  // namespace quorlan
