// Work a test runs beside itself, such as the reader at the other end of a
// FIFO that the code under test opens, which waits until both ends are
// open. It runs on a worker of the project's own executor, as every other
// thread of the project does.
#pragma once

#include <functional>

#include "concurrency/executor.h"

namespace quorlan::testing {

class beside_work {
 public:
  // Begins `work` on a worker.
  explicit beside_work(std::function<void()> work);
  beside_work(const beside_work&) = delete;
  beside_work& operator=(const beside_work&) = delete;

  // Returns once the work is done; throws what it threw.
  void wait() { beside_.wait(); }

 private:
  // Two workers whatever the machine has: the work must run beside the test.
  executor jobs_{thread_budget(2)};
  lane& beside_;
};

}  // namespace quorlan::testing
