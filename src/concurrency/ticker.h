// Calls a function at a steady pace on a thread of its own until it goes:
// for a progress line that is rewritten a few times a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorlan {

class ticker {
 public:
  // Calls `tick` every `every` on a thread named `name`.
  ticker(const char* name, std::chrono::milliseconds every, std::function<void()> tick);
  // Stops; a tick under way ends first.
  ~ticker();
  ticker(const ticker&) = delete;
  ticker& operator=(const ticker&) = delete;

 private:
  void run(std::chrono::milliseconds every);

  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quorlan
