/*
 * Gives out part numbers from one counter under a mutex, so whichever thread is free, helper or
 * caller, takes the next, and run() returns once the finished count reaches the number of parts.
 */
#include "concurrency/thread_team.h"

#include "concurrency/named_thread.h"

namespace quorlan {

thread_team::thread_team(const char* name, std::size_t helpers) {
  for (std::size_t i = 0; i < helpers; ++i)
    threads_.push_back(named_thread(name, [this] { help(); }));
}

thread_team::~thread_team() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void thread_team::run(std::size_t parts, const std::function<void(std::size_t)>& part) {
  std::unique_lock lock(mutex_);
  part_ = &part;
  parts_ = parts;
  next_ = finished_ = 0;
  if (parts > 1) work_ready_.notify_all();
  while (next_ < parts_) {
    std::size_t mine = next_++;
    lock.unlock();
    part(mine);
    lock.lock();
    ++finished_;
  }
  work_done_.wait(lock, [&] { return finished_ == parts_; });
  part_ = nullptr;
}

void thread_team::help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || (part_ != nullptr && next_ < parts_); });
    if (stopping_) return;
    std::size_t mine = next_++;
    // Used below without the lock: run() doesn't return, and so doesn't drop part_, until the part
    // taken here is counted in finished_.
    const std::function<void(std::size_t)>& part = *part_;
    lock.unlock();
    part(mine);
    lock.lock();
    if (++finished_ == parts_) work_done_.notify_one();
  }
}

}  // namespace quorlan
