// Work done side by side on the executor's workers and taken back, oldest
// first, by the one thread that handed it in, so that what the work made is
// used in order on that thread: what it uses stays in one processor's cache
// and what it allocates in one heap.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "concurrency/executor.h"

namespace quorlan {

class ordered_work {
 public:
  explicit ordered_work(executor& jobs);
  // Takes back whatever is still out; its failures are dropped.
  ~ordered_work();
  ordered_work(const ordered_work&) = delete;
  ordered_work& operator=(const ordered_work&) = delete;

  // Hands `work` to a worker; without workers it runs at once.
  void post(std::function<void()> work);
  // Whether take_oldest() would return without waiting.
  bool oldest_done();
  // Takes back the oldest work handed in, once it is done, and throws its
  // failure. Work no worker has begun yet is run here rather than waited for.
  void take_oldest();

 private:
  enum class stage { queued, running, done };
  struct slot {
    std::function<void()> work;
    stage now = stage::queued;
    std::exception_ptr failure;
  };
  // Shared with the tasks on the executor's queue, which may come after
  // their work was taken back.
  struct slots {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<slot> waiting;  // handed in and not taken back, oldest first
    std::uint64_t oldest = 0;  // the number of waiting.front()
    void run(std::uint64_t number);
    void run(slot& it, std::unique_lock<std::mutex>& lock);
  };

  executor& jobs_;
  std::shared_ptr<slots> slots_;
};

}  // namespace quorlan
