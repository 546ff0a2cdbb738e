// Every thread of a run carries a name that says what it does, so that a
// profile or a debugger tells the threads apart.
#pragma once

#include <pthread.h>

#include <thread>
#include <utility>

namespace quorlan {

// Starts `body` on a new thread named `name` (at most 15 characters).
template <class Body>
std::thread named_thread(const char* name, Body body) {
  return std::thread([name, body = std::move(body)]() mutable {
    ::pthread_setname_np(::pthread_self(), name);
    body();
  });
}

}  // namespace quorlan
