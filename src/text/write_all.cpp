#include "text/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorlan {

namespace {

// Waits until `fd`, given without blocking, is ready for `events`; false,
// errno back at EAGAIN, where the wait itself fails.
bool wait_until_ready(int fd, short events) {
  pollfd ready_for{fd, events, 0};
  int ready;
  while ((ready = ::poll(&ready_for, 1, -1)) < 0 && errno == EINTR) {
  }
  if (ready < 0) errno = EAGAIN;
  return ready > 0;
}

}  // namespace

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      // A descriptor given without blocking (a pipe shared with another
      // program) is waited on until it takes more.
      if (errno == EAGAIN && wait_until_ready(fd, POLLOUT)) continue;
      return errno;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return 0;
}

int copy_to_end(int from, int to) {
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN && wait_until_ready(from, POLLIN)) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (int error = write_all(to, block.data(), static_cast<std::size_t>(got))) return error;
  }
}

}  // namespace quorlan
