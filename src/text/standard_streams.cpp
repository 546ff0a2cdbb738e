#include "text/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace quorlan {

void hold_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDONLY);
  }
}

}  // namespace quorlan
