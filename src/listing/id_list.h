// A list of element ids, kept compact: force tables name long runs of
// elements whose ids go up by the same step, so a run is kept as its first
// id, step and length instead of id by id, and the list of a listing of
// gigabytes stays small.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlan {

class id_list {
 public:
  void push_back(std::int32_t id) {
    if (!runs_.empty()) {
      run& last = runs_.back();
      if (last.count == 1) {
        last.step = std::int64_t{id} - last.first;
        last.count = 2;
        return;
      }
      if (last.first + last.step * last.count == id) {
        ++last.count;
        return;
      }
    }
    runs_.push_back({id, 0, 1});
  }

  // Calls each(id) for every id, in the order pushed.
  template <class Each>
  void for_each(Each each) const {
    for (const run& r : runs_) {
      for (std::int64_t k = 0; k < r.count; ++k)
        each(static_cast<std::int32_t>(r.first + r.step * k));
    }
  }

 private:
  struct run {
    std::int64_t first;
    std::int64_t step;
    std::int64_t count;
  };
  std::vector<run> runs_;
};

}  // namespace quorlan
