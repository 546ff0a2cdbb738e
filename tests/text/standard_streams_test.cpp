#include "text/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "text/safe_output.h"

namespace quorlan {
namespace {

// /dev/fd/N names a descriptor the program was given: one it opened
// itself (a temporary file, say) is no output, as one not open is not.
TEST(StandardStreams, TellsTheDescriptorsGivenFromThoseOpenedSince) {
  int given = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(given, 0);
  hold_standard_streams();
  int own = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(own, 0);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, given}) {
    EXPECT_TRUE(given_at_start(fd)) << fd;
  }
  EXPECT_FALSE(given_at_start(own));
  safe_output out;
  EXPECT_EQ(out.open("/dev/fd/" + std::to_string(given)), 0);
  EXPECT_EQ(out.commit(), 0);
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    EXPECT_EQ(out.open(folder + std::to_string(own)), ENOENT) << folder;
  }
  ::close(given);
  ::close(own);
}

}  // namespace
}  // namespace quorlan
