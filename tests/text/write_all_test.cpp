#include "text/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/beside_work.h"

namespace quorlan {
namespace {

// A pipe handed over without blocking (shared with a program that set
// O_NONBLOCK) fills before its reader comes: the write waits for room
// rather than fail with EAGAIN.
TEST(WriteAll, WaitsOnADescriptorThatDoesNotBlock) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  const std::string bytes(1 << 18, 'x');
  std::string received;
  testing::beside_work reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char block[8192];
    ssize_t got;
    while ((got = ::read(ends[0], block, sizeof block)) > 0) {
      received.append(block, static_cast<std::size_t>(got));
    }
  });
  EXPECT_EQ(write_all(ends[1], bytes.data(), bytes.size()), 0);
  ::close(ends[1]);
  reader.wait();
  ::close(ends[0]);
  EXPECT_EQ(received.size(), bytes.size());
}

}  // namespace
}  // namespace quorlan
