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

// Standard input handed over without blocking (the listing read from "-")
// is empty until its writer comes: the copy waits for it.
TEST(WriteAll, CopiesFromADescriptorThatDoesNotBlock) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  int copied[2];
  ASSERT_EQ(::pipe2(copied, O_CLOEXEC), 0);
  testing::beside_work writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(ends[1], "a listing\n", 10), 10);
    ::close(ends[1]);
  });
  EXPECT_EQ(copy_to_end(ends[0], copied[1]), 0);
  writer.wait();
  ::close(copied[1]);
  char received[16] = {};
  EXPECT_EQ(::read(copied[0], received, sizeof received), 10);
  EXPECT_STREQ(received, "a listing\n");
  for (int fd : {ends[0], copied[0]}) ::close(fd);
}

}  // namespace
}  // namespace quorlan
