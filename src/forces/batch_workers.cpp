/*
 * Runs the work on batches in parallel and returns them in the order of submit(). Each batch waits
 * in a queue slot whose flags, guarded by the mutex, go from taken to done; workers pick the
 * oldest untaken slot, while take_oldest() waits at the front. After close(), it drains the queue
 * and then returns null.
 */
#include "forces/batch_workers.h"

#include <pthread.h>

namespace quorlan {

batch_workers::batch_workers(std::size_t threads, work each) : each_(std::move(each)) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

batch_workers::~batch_workers() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a worker about to sleep cannot miss it. Workers finish the batch
    // in hand but leave untaken ones unwritten.
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void batch_workers::submit(std::unique_ptr<force_batch> batch) {
  auto entry = std::make_shared<slot>();
  entry->batch = std::move(batch);
  if (threads_.empty()) {
    each_(*entry->batch);
    entry->taken = entry->done = true;
  }
  {
    std::lock_guard lock(mutex_);
    slots_.push_back(entry);
  }
  work_ready_.notify_one();
  // take_oldest() waits on this condition for a first slot too, not only for finished work.
  batch_done_.notify_all();
}

void batch_workers::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  batch_done_.notify_all();
}

std::unique_ptr<force_batch> batch_workers::take_oldest() {
  std::unique_lock lock(mutex_);
  batch_done_.wait(lock, [&] { return closed_ || !slots_.empty(); });
  if (slots_.empty()) return nullptr;
  std::shared_ptr<slot> oldest = slots_.front();
  batch_done_.wait(lock, [&] { return oldest->done; });
  // Popped only once done, so in_flight() still counts a batch being waited for.
  slots_.pop_front();
  return std::move(oldest->batch);
}

std::size_t batch_workers::in_flight() const {
  std::lock_guard lock(mutex_);
  return slots_.size();
}

void batch_workers::run() {
  ::pthread_setname_np(::pthread_self(), "quorlan-worker");
  for (;;) {
    std::shared_ptr<slot> next;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] {
        if (stopping_) return true;
        for (const auto& entry : slots_) {
          if (!entry->taken) return true;
        }
        return false;
      });
      if (stopping_) return;
      for (const auto& entry : slots_) {
        if (!entry->taken) {
          next = entry;
          break;
        }
      }
      next->taken = true;
    }
    // Done without the lock, so other workers can write their batches meanwhile.
    each_(*next->batch);
    {
      std::lock_guard lock(mutex_);
      next->done = true;
    }
    batch_done_.notify_all();
  }
}

}  // namespace quorlan
