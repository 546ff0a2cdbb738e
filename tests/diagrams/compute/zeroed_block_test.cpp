/*
 * Checks that a zeroed_block reads as zeros wherever nothing was written, and that moving it hands
 * over its values and leaves the source empty.
 */
#include "diagrams/compute/zeroed_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <utility>

namespace quorlan {
namespace {

TEST(ZeroedBlock, ReadsAsZerosUntilWrittenAndKeepsWhatIsWritten) {
  constexpr std::size_t count = std::size_t{3} << 20;  // 24 MiB of pairs: many pages
  zeroed_block<std::array<float, 2>> block(count);
  ASSERT_EQ(block.size(), count);
  // With 8-byte pairs a step is 32792 bytes, 24 more than eight 4096-byte pages, so writes fall at
  // shifting places within pages.
  for (std::size_t i = 0; i < count; i += 4099) block[i] = {float(i), -1};
  for (std::size_t i = 0; i < count; ++i) {
    std::array<float, 2> expected =
        i % 4099 == 0 ? std::array<float, 2>{float(i), -1} : std::array<float, 2>{0, 0};
    ASSERT_EQ(block[i], expected) << i;
  }
}

TEST(ZeroedBlock, MovesItsValuesAndIsEmptyWhenMade) {
  zeroed_block<int> none;
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.data(), nullptr);
  EXPECT_EQ(zeroed_block<int>(0).data(), nullptr);
  zeroed_block<int> first(10);
  first[3] = 7;
  zeroed_block<int> second(std::move(first));
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(first.data(), nullptr);
  ASSERT_EQ(second.size(), 10u);
  EXPECT_EQ(second[3], 7);
  zeroed_block<int> third(5);
  third = std::move(second);
  ASSERT_EQ(third.size(), 10u);
  EXPECT_EQ(third[3], 7);
  // Index 9 lies beyond the 5 values third began with, so the assignment must have replaced its
  // block.
  EXPECT_EQ(third[9], 0);
}

}  // namespace
}  // namespace quorlan
