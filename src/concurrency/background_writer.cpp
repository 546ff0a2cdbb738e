/*
 * Hands file writes to one lane, which keeps their order, and holds callers back while too many
 * bytes are queued. The mutex guards the byte count and the spare buffers; the writing itself
 * happens outside it.
 */
#include "concurrency/background_writer.h"

#include <memory>

#include "text/write_all.h"

namespace quorlan {

namespace {

constexpr std::size_t most_spare_buffers = 16;

}  // namespace

background_writer::background_writer(executor& jobs) : writes_(jobs.make_lane("quorlan-writer")) {}

void background_writer::write(int fd, std::string&& data, write_failure& failure) {
  queue({fd, std::move(data), {}, &failure, nullptr});
}

void background_writer::write_borrowed(int fd, std::string_view data, write_failure& failure,
                                       std::function<void()> written) {
  queue({fd, {}, data, &failure, std::move(written)});
}

void background_writer::queue(job&& next) {
  {
    std::unique_lock lock(mutex_);
    // A worker must not wait here: if all of them did, none would be left to run the writes that
    // lower the count.
    if (!executor::on_worker()) {
      // The limit is tested before adding, so one write may pass it: with 15 MiB queued, 4 MiB
      // more is accepted.
      progressed_.wait(lock, [&] { return queued_bytes_ < default_queue_limit; });
    }
    queued_bytes_ += next.data.size() + next.borrowed.size();
  }
  // A lane's job is a copyable function; the write is held once, by pointer.
  auto held = std::make_shared<job>(std::move(next));
  writes_.post([this, held] { run(*held); });
}

std::string background_writer::take_buffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void background_writer::run(job& next) {
  std::string_view text = next.borrowed.empty() ? std::string_view(next.data) : next.borrowed;
  std::size_t size = text.size();
  int error = write_all(next.fd, text.data(), size);
  // Keeps the first error; later writes are still attempted.
  if (next.failure->error == 0) next.failure->error = error;
  if (next.written) {
    next.written();
    next.written = nullptr;  // what it holds is let go here, not under the lock
  }
  next.data.clear();
  {
    std::lock_guard lock(mutex_);
    queued_bytes_ -= size;
    if (spare_.size() < most_spare_buffers) spare_.push_back(std::move(next.data));
  }
  progressed_.notify_all();
}

}  // namespace quorlan
