/*
 * Passes jobs through a queue under one mutex to a single thread, or runs them inside post() when
 * there is none. Either way run_job() keeps the first exception until wait() takes it. serve()
 * ends only when it is told to stop and the queue is empty, so the destructor's join runs what is
 * still posted.
 */
#include "concurrency/task_thread.h"

#include <utility>

#include "concurrency/named_thread.h"

namespace quorlan {

task_thread::task_thread(const char* name, bool own_thread) {
  if (own_thread) thread_ = named_thread(name, [this] { serve(); });
}

task_thread::~task_thread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

void task_thread::post(std::function<void()> job) {
  if (!thread_.joinable()) {
    run_job(job);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  posted_.notify_one();
}

void task_thread::wait() {
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    failure = std::exchange(failure_, nullptr);
    failed_ = false;
  }
  if (failure) std::rethrow_exception(failure);
}

void task_thread::run_job(const std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    failed_ = true;
  }
}

void task_thread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the lock that took the job off, so wait() can't take an empty queue for finished
    // work while the last job runs.
    busy_ = true;
    lock.unlock();
    run_job(job);
    job = nullptr;  // what it holds is let go here, not under the lock
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace quorlan
