// Worker threads that write force batches while the scan goes on; batches
// come back in the order they were handed in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "forces/force_batch.h"

namespace quorlan {

class batch_workers {
 public:
  using work = std::function<void(force_batch&)>;

  // With no threads the work is done in submit() itself.
  batch_workers(std::size_t threads, work each);
  ~batch_workers();
  batch_workers(const batch_workers&) = delete;
  batch_workers& operator=(const batch_workers&) = delete;

  void submit(std::unique_ptr<force_batch> batch);
  // No batch follows.
  void close();
  // The oldest batch handed in, once it is done; waits for one to be handed
  // in until close(), then null when none is left.
  std::unique_ptr<force_batch> take_oldest();
  std::size_t in_flight() const;

 private:
  struct slot {
    std::unique_ptr<force_batch> batch;
    bool taken = false;
    bool done = false;
  };
  void run();

  work each_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_done_;
  std::deque<std::shared_ptr<slot>> slots_;
  bool closed_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorlan
