#include "concurrency/ordered_work.h"

#include <utility>

namespace quorlan {

ordered_work::ordered_work(executor& jobs) : jobs_(jobs), slots_(std::make_shared<slots>()) {}

ordered_work::~ordered_work() {
  for (;;) {
    {
      std::lock_guard lock(slots_->mutex);
      if (slots_->waiting.empty()) return;
    }
    try {
      take_oldest();
    } catch (...) {
      // Nobody is left to be told.
    }
  }
}

void ordered_work::post(std::function<void()> work) {
  std::unique_lock lock(slots_->mutex);
  slots_->waiting.push_back({std::move(work), stage::queued, nullptr});
  if (!jobs_.has_workers()) {
    slots_->run(slots_->waiting.back(), lock);
    return;
  }
  std::uint64_t number = slots_->oldest + slots_->waiting.size() - 1;
  lock.unlock();
  jobs_.schedule_work([shared = slots_, number] { shared->run(number); });
}

bool ordered_work::oldest_done() {
  std::lock_guard lock(slots_->mutex);
  return !slots_->waiting.empty() && slots_->waiting.front().now == stage::done;
}

void ordered_work::take_oldest() {
  std::unique_lock lock(slots_->mutex);
  slot& oldest = slots_->waiting.front();
  if (oldest.now == stage::queued) slots_->run(oldest, lock);
  slots_->done.wait(lock, [&] { return oldest.now == stage::done; });
  std::exception_ptr failure = std::move(oldest.failure);
  slots_->waiting.pop_front();
  ++slots_->oldest;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

// A worker's turn: the work `number`, unless it was begun or taken back already.
void ordered_work::slots::run(std::uint64_t number) {
  std::unique_lock lock(mutex);
  if (number < oldest) return;
  slot& it = waiting[number - oldest];
  if (it.now == stage::queued) run(it, lock);
}

// Runs `it`, queued; `lock` is held before and after. A slot is not taken
// back before it is done, so `it` stays where it is meanwhile.
void ordered_work::slots::run(slot& it, std::unique_lock<std::mutex>& lock) {
  it.now = stage::running;
  std::function<void()> work = std::move(it.work);
  lock.unlock();
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  work = nullptr;  // what it holds is let go here, not under the lock
  lock.lock();
  it.failure = failure;
  it.now = stage::done;
  done.notify_all();
}

}  // namespace quorlan
