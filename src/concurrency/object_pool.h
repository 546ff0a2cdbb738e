// Objects used again and again, so that their buffers are allocated once:
// freeing them on another thread than the one that filled them would spread
// the heap. At most `limit` exist; take() waits for one to come back, which
// only a thread outside the executor's workers may do.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace quorlan {

template <class Object>
class object_pool {
 public:
  explicit object_pool(std::size_t limit) : limit_(limit) {}

  // A new object, or one given back, as it was given back.
  std::unique_ptr<Object> take() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !spare_.empty() || made_ < limit_; });
    return take_locked();
  }

  // A new object or one given back, or null when `limit` are out.
  std::unique_ptr<Object> try_take() {
    std::lock_guard lock(mutex_);
    return spare_.empty() && made_ == limit_ ? nullptr : take_locked();
  }

  // From any thread.
  void give_back(std::unique_ptr<Object> object) {
    {
      std::lock_guard lock(mutex_);
      spare_.push_back(std::move(object));
    }
    returned_.notify_one();
  }

 private:
  std::unique_ptr<Object> take_locked() {
    if (spare_.empty()) {
      ++made_;
      return std::make_unique<Object>();
    }
    std::unique_ptr<Object> object = std::move(spare_.back());
    spare_.pop_back();
    return object;
  }

  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Object>> spare_;
  std::size_t made_ = 0;
  const std::size_t limit_;
};

}  // namespace quorlan
