#include "concurrency/background_writer.h"

#include "concurrency/named_thread.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

constexpr std::size_t most_spare_buffers = 16;

}  // namespace

background_writer::background_writer()
    : thread_(named_thread("quorlan-writer", [this] { run(); })) {}

background_writer::~background_writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  thread_.join();
}

void background_writer::write(int fd, std::string&& data, write_failure& failure) {
  queue({fd, std::move(data), {}, &failure, nullptr});
}

void background_writer::write_borrowed(int fd, std::string_view data, write_failure& failure,
                                       std::function<void()> written) {
  queue({fd, {}, data, &failure, std::move(written)});
}

void background_writer::queue(job&& next) {
  std::unique_lock lock(mutex_);
  progressed_.wait(lock, [&] { return queued_bytes_ < default_queue_limit; });
  queued_bytes_ += next.data.size() + next.borrowed.size();
  jobs_.push_back(std::move(next));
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
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    job next = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string_view text = next.borrowed.empty() ? std::string_view(next.data) : next.borrowed;
    int error = write_all(next.fd, text.data(), text.size());
    if (next.written) {
      next.written();
      next.written = nullptr;  // what it holds is let go here, not under the lock
    }
    lock.lock();
    busy_ = false;
    if (next.failure->error == 0) next.failure->error = error;
    queued_bytes_ -= text.size();
    next.data.clear();
    if (spare_.size() < most_spare_buffers) {
      spare_.push_back(std::move(next.data));
    }
    progressed_.notify_all();
  }
}

}  // namespace quorlan
