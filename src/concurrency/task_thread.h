// One thread kept for a run's background work: it runs jobs one after
// another, in the order they are posted, beside the thread that posts them.
// Without a processor to spare it has no thread, and each job runs at once
// on the thread that posts it, with the same results.
//
// A job ends the run by throwing (a run_failure); the failure is kept and
// thrown again on the thread that waits for the jobs, which is how a failure
// travels from any background thread to the driver.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace quorlan {

class task_thread {
 public:
  // `name` (at most 15 characters) is the thread's, when it has one.
  explicit task_thread(const char* name, bool own_thread = true);
  // Runs what is posted, then stops; a failure nobody waited for is dropped.
  ~task_thread();
  task_thread(const task_thread&) = delete;
  task_thread& operator=(const task_thread&) = delete;

  void post(std::function<void()> job);
  // Returns when every job posted has run, throwing the first failure of a
  // job since the last wait(). Later jobs still run after a failure.
  void wait();
  // Whether a job has failed since the last wait(); from any thread.
  bool failed() const { return failed_; }

 private:
  void run_job(const std::function<void()>& job);
  void serve();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::atomic<bool> failed_ = false;
  std::thread thread_;
};

}  // namespace quorlan
