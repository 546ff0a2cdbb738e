// The program's file writes, done on a lane of the executor in the order
// they are handed in, so that formatting and scanning go on while the data
// reaches the files.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {

// Where a failed write is noted: the errno of the first, or 0.
struct write_failure {
  int error = 0;
};

class background_writer {
 public:
  static constexpr std::size_t default_queue_limit = std::size_t{16} << 20;

  explicit background_writer(executor& jobs);
  background_writer(const background_writer&) = delete;
  background_writer& operator=(const background_writer&) = delete;

  // Queues `data` for `fd`. Outside the executor's workers, waits while too
  // much is queued already; a job never waits for the writes behind it.
  void write(int fd, std::string&& data, write_failure& failure);
  // The same for text the caller keeps intact until `written`, called when
  // it is written, is destroyed.
  void write_borrowed(int fd, std::string_view data, write_failure& failure,
                      std::function<void()> written);
  // A cleared buffer to fill next, with room kept from earlier use.
  std::string take_buffer();
  // Returns when everything queued is written.
  void wait_idle() { writes_.wait(); }

 private:
  struct job {
    int fd;
    std::string data;
    std::string_view borrowed;  // written instead of `data` when not empty
    write_failure* failure;
    std::function<void()> written;
  };
  void queue(job&& next);
  void run(job& next);

  lane& writes_;
  std::mutex mutex_;
  std::condition_variable progressed_;
  std::vector<std::string> spare_;
  std::size_t queued_bytes_ = 0;
};

}  // namespace quorlan
