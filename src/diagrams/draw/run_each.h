// Parts of a page drawn side by side on the executor when the page is given
// one, else one after another, with the same text either way.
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
