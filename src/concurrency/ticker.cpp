/*
 * Sleeps on a condition variable with a timeout, so that the destructor ends a wait at once, and
 * calls tick_() with the mutex released, the next wait starting only after the tick returns.
 */
#include "concurrency/ticker.h"

#include "concurrency/named_thread.h"

namespace quorlan {

ticker::ticker(const char* name, std::chrono::milliseconds every, std::function<void()> tick)
    : tick_(std::move(tick)), thread_(named_thread(name, [this, every] { run(every); })) {}

ticker::~ticker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  thread_.join();
}

void ticker::run(std::chrono::milliseconds every) {
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, every, [&] { return stopping_; })) {
    lock.unlock();
    tick_();
    lock.lock();
  }
}

}  // namespace quorlan
