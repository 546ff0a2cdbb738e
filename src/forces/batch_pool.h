// The force batches of a pass, used again and again.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "forces/force_batch.h"

namespace quorlan {

// Batches are used again, so their buffers are allocated once: freeing
// them on another thread than the one that filled them would spread the
// heap. At most `limit` exist; take() waits for one to come back.
class batch_pool {
 public:
  explicit batch_pool(std::size_t limit) : limit_(limit) {}

  std::unique_ptr<force_batch> take() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !spare_.empty() || made_ < limit_; });
    if (spare_.empty()) {
      ++made_;
      return std::make_unique<force_batch>();
    }
    std::unique_ptr<force_batch> batch = std::move(spare_.back());
    spare_.pop_back();
    batch->clear_rows();
    return batch;
  }

  void give_back(std::unique_ptr<force_batch> batch) {
    {
      std::lock_guard lock(mutex_);
      spare_.push_back(std::move(batch));
    }
    returned_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<force_batch>> spare_;
  std::size_t made_ = 0;
  const std::size_t limit_;
};

}  // namespace quorlan
