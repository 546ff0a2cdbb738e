// A few threads kept for the life of their owner, for work that is cut into
// parts run side by side: starting threads for every piece of work would
// cost more than the work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlan {

class thread_team {
 public:
  // `helpers` threads named `name` besides the caller's own.
  thread_team(const char* name, std::size_t helpers);
  ~thread_team();
  thread_team(const thread_team&) = delete;
  thread_team& operator=(const thread_team&) = delete;

  // The threads that run() uses, the caller's included.
  std::size_t size() const { return threads_.size() + 1; }
  // Calls part(i) for every i below `parts`, on the helpers and the calling
  // thread, and returns when all calls have returned. One caller at a time.
  void run(std::size_t parts, const std::function<void(std::size_t)>& part);

 private:
  void help();

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::size_t parts_ = 0;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorlan
