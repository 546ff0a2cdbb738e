#include "text/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorlan {

namespace {

bool wait_to_write(int fd) {
  pollfd writable{fd, POLLOUT, 0};
  int ready;
  while ((ready = ::poll(&writable, 1, -1)) < 0 && errno == EINTR) {
  }
  // Errno stays that of the write where the wait fails.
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
      if (errno == EAGAIN && wait_to_write(fd)) continue;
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
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (int error = write_all(to, block.data(), static_cast<std::size_t>(got))) return error;
  }
}

}  // namespace quorlan
