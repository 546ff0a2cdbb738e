#include "concurrency/executor.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace quorlan {

namespace {

constexpr const char* worker_name = "quorlan-worker";

thread_local bool is_worker = false;
thread_local const char* thread_name = nullptr;

// A worker carries the name of what it runs, so that a profile or a
// debugger tells the jobs apart; it is renamed only when that changes.
void name_thread(const char* name) {
  if (!is_worker || thread_name == name) return;
  ::pthread_setname_np(::pthread_self(), name);
  thread_name = name;
}

}  // namespace

void lane::post(std::function<void()> job) {
  if (!owner_.has_workers()) {
    run_job(job);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (running_ || scheduled_) return;
    scheduled_ = true;
  }
  owner_.schedule_first([this] { serve(); });
}

void lane::wait() {
  std::unique_lock lock(mutex_);
  while (running_ || !jobs_.empty()) {
    // Nobody runs the lane now: its turn may lie behind work that waits.
    if (!running_ && !jobs_.empty()) {
      run_front(lock);
    } else {
      idle_.wait(lock);
    }
  }
  std::exception_ptr failure = std::exchange(failure_, nullptr);
  failed_ = false;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void lane::drain() {
  try {
    wait();
  } catch (...) {
    // Dropped: the failure met first is the one told.
  }
}

void lane::run_job(const std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    failed_ = true;
  }
}

// Runs the oldest job; `lock` is held before and after.
void lane::run_front(std::unique_lock<std::mutex>& lock) {
  std::function<void()> job = std::move(jobs_.front());
  jobs_.pop_front();
  running_ = true;
  lock.unlock();
  name_thread(name_);
  run_job(job);
  job = nullptr;  // what it holds is let go here, not under the lock
  lock.lock();
  running_ = false;
  // While jobs are left, whoever ran this one runs the next: a waiter woken
  // now would only sleep again, and a lane of many short jobs would pay a
  // wake-up for each.
  if (jobs_.empty()) idle_.notify_all();
}

// A turn on a worker runs the lane until it is empty, as a thread of its
// own would; a waiter that takes over ends it.
void lane::serve() {
  std::unique_lock lock(mutex_);
  scheduled_ = false;
  while (!running_ && !jobs_.empty()) run_front(lock);
}

struct executor::parts_run {
  const std::function<void(std::size_t)>* part;
  std::size_t parts;
  std::mutex mutex;
  std::condition_variable done;
  std::size_t next = 0;
  std::size_t finished = 0;
  std::size_t failed_part = 0;
  std::exception_ptr failure;

  // Takes parts until none is left.
  void take_parts() {
    std::unique_lock lock(mutex);
    while (next < parts) {
      std::size_t mine = next++;
      lock.unlock();
      std::exception_ptr failed;
      try {
        (*part)(mine);
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
      if (failed && (!failure || mine < failed_part)) {
        failure = failed;
        failed_part = mine;
        parts = next;  // none begun after a failure
      }
      if (++finished == next) done.notify_all();
    }
  }
};

// The caller starts the first worker only and goes on; each worker starts
// the next two before it serves, so that all run after a few starts' time
// rather than after one start each, one after another, on the caller.
executor::executor(thread_budget budget)
    : worker_count_(budget.workers()), workers_(worker_count_) {
  if (worker_count_ == 0) return;
  unstarted_ = worker_count_ - 1;
  workers_[0] = std::thread([this] { work(0); });
}

// The workers in the tree under worker `index`, itself included.
std::size_t executor::tree_size(std::size_t index) const {
  return index < worker_count_ ? 1 + tree_size(2 * index + 1) + tree_size(2 * index + 2) : 0;
}

// A worker that cannot be started leaves the work to the threads there are,
// and does not start those under it.
void executor::start_worker(std::size_t index) {
  std::size_t settled = tree_size(index);
  try {
    workers_[index] = std::thread([this, index] { work(index); });
    settled = 1;
  } catch (const std::system_error&) {
    // Left unstarted.
  }
  std::lock_guard lock(mutex_);
  unstarted_ -= settled;
  if (unstarted_ == 0) all_started_.notify_all();
}

void executor::work(std::size_t index) {
  for (std::size_t next : {2 * index + 1, 2 * index + 2}) {
    if (next < worker_count_) start_worker(next);
  }
  serve();
}

executor::~executor() {
  try {
    join();
  } catch (...) {
    // A failure nobody waited for has no run left to end.
  }
}

bool executor::on_worker() { return is_worker; }

lane& executor::make_lane(const char* name) {
  std::lock_guard lock(mutex_);
  lanes_.push_back(std::unique_ptr<lane>(new lane(*this, name)));
  return *lanes_.back();
}

void executor::run_parts(std::size_t parts, const std::function<void(std::size_t)>& part) {
  auto run = std::make_shared<parts_run>();
  run->part = &part;
  run->parts = parts;
  if (has_workers()) {
    // A helper that comes after the last part finds nothing to do; the
    // state it looks at is shared, so it outlives this call.
    std::size_t helpers = std::min(parts, worker_count_ + 1) - std::min<std::size_t>(parts, 1);
    for (std::size_t i = 0; i < helpers; ++i)
      schedule_first([run] {
        name_thread(worker_name);
        run->take_parts();
      });
  }
  run->take_parts();
  std::unique_lock lock(run->mutex);
  run->done.wait(lock, [&] { return run->finished == run->next; });
  if (run->failure) std::rethrow_exception(run->failure);
}

void executor::join() {
  if (joined_) return;
  for (const std::unique_ptr<lane>& each : lanes_) each->stopping_ = true;
  {
    // The workers' threads are known here once all were started.
    std::unique_lock lock(mutex_);
    all_started_.wait(lock, [&] { return unstarted_ == 0; });
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  joined_ = true;
  for (const std::unique_ptr<lane>& each : lanes_) each->wait();
  if (std::exception_ptr failure = std::exchange(lost_failure_, nullptr)) {
    std::rethrow_exception(failure);
  }
}

void executor::schedule_work(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back([task = std::move(task)] {
      name_thread(worker_name);
      task();
    });
  }
  queued_.notify_one();
}

void executor::schedule_first(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_front(std::move(task));
  }
  queued_.notify_one();
}

// A worker runs what is queued until the executor is joined and nothing is
// left; work a job queues while others have stopped is still run here.
void executor::serve() {
  is_worker = true;
  name_thread(worker_name);
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (...) {
      std::lock_guard kept(mutex_);  // the queue's lock is not held here
      if (!lost_failure_) lost_failure_ = std::current_exception();
    }
    task = nullptr;
    lock.lock();
  }
}

}  // namespace quorlan
