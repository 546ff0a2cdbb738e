// The threads of a run: one executor, made from the thread budget, whose
// workers run every job of every stage. Ordered work goes to serial lanes;
// work cut into parts runs on the workers and on the calling thread at once.
// With one processor there are no workers and every job runs at once on the
// thread that hands it in, with the same results.
//
// A job that throws (a run_failure, std::bad_alloc, anything) does not end
// the process: the failure is kept and thrown again to whoever waits.
//
// No job waits for work queued behind it: a lane's waiter runs the lane's
// jobs itself when no worker is running them, the caller of run_parts() takes
// parts too, the taker of ordered work (ordered_work.h) runs what no worker
// has begun, and only threads outside the executor wait for room.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "concurrency/thread_budget.h"

namespace quorlan {

class executor;
class ordered_work;

// Jobs run one after another in the order they are posted, on whichever
// worker is free, beside the thread that posts them.
class lane {
 public:
  lane(const lane&) = delete;
  lane& operator=(const lane&) = delete;

  void post(std::function<void()> job);
  // Returns when every job posted has run, throwing the first failure of a
  // job since the last wait(). Later jobs still run after a failure.
  void wait();
  // wait(), for work whose failure gives way to one already met.
  void drain();
  // Whether a job has failed since the last wait(); from any thread.
  bool failed() const { return failed_; }
  // Whether the executor is being joined: a long job may end early.
  bool stopping() const { return stopping_; }

 private:
  friend class executor;
  lane(executor& owner, const char* name) : owner_(owner), name_(name) {}
  void run_job(const std::function<void()>& job);
  void run_front(std::unique_lock<std::mutex>& lock);
  void serve();

  executor& owner_;
  const char* name_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool scheduled_ = false;  // a turn for it is queued on the executor
  std::exception_ptr failure_;
  std::atomic<bool> failed_ = false;
  std::atomic<bool> stopping_ = false;
};

class executor {
 public:
  // budget.workers() threads besides the caller's.
  explicit executor(thread_budget budget = thread_budget::of_this_process());
  // join(), for a run that did not get there.
  ~executor();
  executor(const executor&) = delete;
  executor& operator=(const executor&) = delete;

  // The threads that work runs on, the caller's included.
  std::size_t threads() const { return worker_count_ + 1; }
  bool has_workers() const { return worker_count_ > 0 && !joined_; }
  // Whether the calling thread is one of the workers.
  static bool on_worker();

  // A new lane, kept until the executor goes.
  lane& make_lane(const char* name);

  // Calls part(i) for every i below `parts`, on the workers and the calling
  // thread, and returns when all calls have returned; throws the failure of
  // the first part that failed (no part is begun after a failure).
  void run_parts(std::size_t parts, const std::function<void(std::size_t)>& part);

  // Lets the lanes' long jobs know, runs what is queued, and stops the
  // workers; throws a failure no waiter took. Before what the jobs use goes.
  void join();

 private:
  friend class lane;
  friend class ordered_work;
  struct parts_run;
  // Work side by side goes last, run as a plain worker, not as a lane; a
  // lane's turn and the parts that a caller waits for go first: others wait
  // on them.
  void schedule_work(std::function<void()> task);
  void schedule_first(std::function<void()> task);
  std::size_t tree_size(std::size_t index) const;
  void start_worker(std::size_t index);
  void work(std::size_t index);
  void serve();

  const std::size_t worker_count_;
  bool joined_ = false;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::size_t unstarted_ = 0;  // workers whose start is yet to be tried
  std::condition_variable all_started_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::exception_ptr lost_failure_;
  std::vector<std::unique_ptr<lane>> lanes_;

  std::vector<std::thread> workers_;  // each started by the one before it
};

}  // namespace quorlan
