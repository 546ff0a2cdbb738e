// Work cut into parts, done side by side on an executor when there is one,
// else one part after another, with the same results either way.
#pragma once

#include <cstddef>
#include <functional>

#include "concurrency/executor.h"

namespace quorlan {

// Calls work(i) for every i below `count`.
inline void run_each(executor* jobs, std::size_t count,
                     const std::function<void(std::size_t)>& work) {
  if (jobs != nullptr) {
    jobs->run_parts(count, work);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) work(i);
}

}  // namespace quorlan
