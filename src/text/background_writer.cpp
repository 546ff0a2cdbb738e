/*
 * Writes queued buffers to file descriptors on one thread, in the order they were queued. Callers
 * and the thread share the queue, its byte count and the spare buffers under mutex_, which is
 * released during the write itself. Written buffers are kept for take_buffer to hand out again.
 */
#include "text/background_writer.h"

#include <pthread.h>
#include <unistd.h>

#include "text/out_file.h"

namespace quorlan {

namespace {

constexpr std::size_t most_spare_buffers = 16;

}  // namespace

background_writer::background_writer() : thread_([this] { run(); }) {}

background_writer::~background_writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  thread_.join();
}

void background_writer::write(int fd, const std::string& name, std::string&& data,
                              write_failure& failure) {
  std::unique_lock lock(mutex_);
  // The new data is not counted here, so a buffer larger than the limit still gets in.
  progressed_.wait(lock, [&] { return queued_bytes_ < default_queue_limit; });
  queued_bytes_ += data.size();
  jobs_.push_back({fd, name, std::move(data), &failure});
  queued_.notify_one();
}

std::string background_writer::take_buffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void background_writer::wait_idle() {
  std::unique_lock lock(mutex_);
  progressed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void background_writer::run() {
  ::pthread_setname_np(::pthread_self(), "quorlan-writer");
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    // Stopping ends the loop only once the queue is empty, so jobs queued before destruction are
    // still written.
    if (jobs_.empty()) return;
    job next = std::move(jobs_.front());
    jobs_.pop_front();
    // The job has left the queue but is unwritten; wait_idle would return too early without this.
    busy_ = true;
    lock.unlock();
    bool ok = write_all(next.fd, next.data.data(), next.data.size());
    lock.lock();
    busy_ = false;
    // Keeps the name of the first failure only.
    if (!ok && !next.failure->failed) {
      next.failure->failed = true;
      next.failure->first_name = next.name;
    }
    queued_bytes_ -= next.data.size();
    next.data.clear();
    if (spare_.size() < most_spare_buffers) {
      spare_.push_back(std::move(next.data));
    }
    progressed_.notify_all();
  }
}

}  // namespace quorlan
