// How far one thread has got through a list of things it does in order
// (files made, say), for other threads that wait for it to pass a point.
// The thread may stop short; waiters then learn where it stopped.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace quorlan {

class progress_mark {
 public:
  // One more thing done.
  void advance();
  // Nothing more will be done: every wait returns now.
  void stop();
  // How many are done.
  std::size_t reached() const;
  // Waits until `count` are done, or nothing more will be; returns how many are done.
  std::size_t wait_until(std::size_t count);

 private:
  static constexpr std::size_t nobody_waits = static_cast<std::size_t>(-1);

  mutable std::mutex mutex_;
  std::condition_variable moved_;
  std::size_t reached_ = 0;
  std::size_t wake_at_ = nobody_waits;  // the nearest count a waiter waits for
  bool stopped_ = false;
};

}  // namespace quorlan
