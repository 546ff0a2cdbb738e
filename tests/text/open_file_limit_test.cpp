#include "text/open_file_limit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quorlan {
namespace {

TEST(OpenFileLimit, RaisesTheSoftLimitToTheHardOneAndSaysIt) {
  std::size_t limit = open_file_limit();
  rlimit now{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, now.rlim_max);
  EXPECT_EQ(limit, static_cast<std::size_t>(now.rlim_cur));
  EXPECT_EQ(open_file_limit(), limit) << "later calls give the same answer";
}

TEST(OpenFileLimit, LeavesNoDescriptorBehind) {
  // The lowest free descriptor is the same before and after: the one made
  // to size the table is closed.
  int probe = ::dup(STDIN_FILENO);
  ASSERT_GE(probe, 0);
  ::close(probe);
  open_file_limit();
  int again = ::dup(STDIN_FILENO);
  EXPECT_EQ(again, probe);
  ::close(again);
}

}  // namespace
}  // namespace quorlan
