// How many threads a run may use, decided once from the processors the
// process may run on, and handed to every stage.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quorlan {

class thread_budget {
 public:
  // The processors in the process's affinity mask: a run pinned to one
  // processor uses no extra threads for its work.
  static thread_budget of_this_process();
  explicit thread_budget(std::size_t processors)
      : processors_(std::max<std::size_t>(processors, 1)) {}

  std::size_t processors() const { return processors_; }
  // Whether work can run beside the thread that hands it out.
  bool has_spare() const { return processors_ > 1; }
  // Threads besides the caller's own, one for each other processor.
  std::size_t workers() const { return processors_ - 1; }
  // Threads besides the caller's own for work cut into parts, at most `most` in all.
  std::size_t helpers(std::size_t most) const { return std::min(processors_, most) - 1; }

 private:
  std::size_t processors_;
};

}  // namespace quorlan
