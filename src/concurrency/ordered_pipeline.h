// Items worked on by several threads at once and handed back in the order
// they were handed in, so that work done out of order is used in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "concurrency/named_thread.h"

namespace quorlan {

template <class Item>
class ordered_pipeline {
 public:
  using work = std::function<void(Item&)>;

  // `threads` threads named `name` do `each` to every item; with none, it
  // is done in submit() itself.
  ordered_pipeline(const char* name, std::size_t threads, work each) : each_(std::move(each)) {
    for (std::size_t i = 0; i < threads; ++i)
      threads_.push_back(named_thread(name, [this] { serve(); }));
  }

  ~ordered_pipeline() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  ordered_pipeline(const ordered_pipeline&) = delete;
  ordered_pipeline& operator=(const ordered_pipeline&) = delete;

  void submit(std::unique_ptr<Item> item) {
    auto entry = std::make_shared<slot>();
    entry->item = std::move(item);
    if (threads_.empty()) {
      each_(*entry->item);
      entry->taken = entry->done = true;
    }
    {
      std::lock_guard lock(mutex_);
      slots_.push_back(entry);
    }
    work_ready_.notify_one();
    item_done_.notify_all();
  }

  // The oldest item handed in, once it is done; waits for one to be handed in.
  std::unique_ptr<Item> take_oldest() {
    std::unique_lock lock(mutex_);
    item_done_.wait(lock, [&] { return !slots_.empty(); });
    std::shared_ptr<slot> oldest = slots_.front();
    item_done_.wait(lock, [&] { return oldest->done; });
    slots_.pop_front();
    return std::move(oldest->item);
  }

 private:
  struct slot {
    std::unique_ptr<Item> item;
    bool taken = false;
    bool done = false;
  };

  // The oldest item no thread has taken, or null.
  std::shared_ptr<slot> untaken() const {
    for (const auto& entry : slots_) {
      if (!entry->taken) return entry;
    }
    return nullptr;
  }

  void serve() {
    for (;;) {
      std::shared_ptr<slot> next;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || (next = untaken()) != nullptr; });
        if (stopping_) return;
        next->taken = true;
      }
      each_(*next->item);
      {
        std::lock_guard lock(mutex_);
        next->done = true;
      }
      item_done_.notify_all();
    }
  }

  work each_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable item_done_;
  std::deque<std::shared_ptr<slot>> slots_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorlan
