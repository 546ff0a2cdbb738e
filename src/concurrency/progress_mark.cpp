#include "concurrency/progress_mark.h"

#include <algorithm>

namespace quorlan {

void progress_mark::advance() {
  {
    std::lock_guard lock(mutex_);
    // Waiters are woken only when one of them may go on: the thread doing
    // the work pays nothing for the steps nobody waits for.
    if (++reached_ < wake_at_) return;
    wake_at_ = nobody_waits;
  }
  moved_.notify_all();
}

void progress_mark::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  moved_.notify_all();
}

std::size_t progress_mark::reached() const {
  std::lock_guard lock(mutex_);
  return reached_;
}

std::size_t progress_mark::wait_until(std::size_t count) {
  std::unique_lock lock(mutex_);
  while (reached_ < count && !stopped_) {
    wake_at_ = std::min(wake_at_, count);
    moved_.wait(lock);
  }
  return reached_;
}

}  // namespace quorlan
