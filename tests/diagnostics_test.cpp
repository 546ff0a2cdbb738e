// Standard error's lines: held back while asked, then written in the order
// said, or dropped.
#include "diagnostics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

// Each way of ending a hold gets its own folder and file, so neither turn sees the other's lines.
TEST(Diagnostics, WritesHeldLinesOnlyWhenReleased) {
  for (bool released : {true, false}) {
    SCOPED_TRACE(released);
    testing::scratch_dir dir;
    int fd = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    diagnostics errors(fd);
    errors.warn("first");
    errors.hold();
    errors.warn("second");
    errors.say("third");
    // Read with the descriptor still open and the hold in force: the line said before hold() must
    // already be in the file, the two said since must not.
    EXPECT_EQ(dir.read("errors"), "quorlan: warning: first\n");
    if (released) {
      errors.release();
    } else {
      errors.drop_held();
    }
    // Shows that either ending restores direct writing: the plain close below flushes nothing held
    // in errors, so this line must reach the file by itself.
    errors.say("after");
    ::close(fd);
    EXPECT_EQ(dir.read("errors"), released ? "quorlan: warning: first\n"
                                             "quorlan: warning: second\n"
                                             "quorlan: third\n"
                                             "quorlan: after\n"
                                           : "quorlan: warning: first\n"
                                             "quorlan: after\n");
  }
}

}  // namespace
}  // namespace quorlan
