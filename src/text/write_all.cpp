/*
 * Moves bytes through raw descriptors and returns errno when a system call fails; copy_to_end
 * passes each block it reads to write_all.
 */
#include "text/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorlan {

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After 3 of 10 bytes are written, the next turn starts at data + 3 with size 7.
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
