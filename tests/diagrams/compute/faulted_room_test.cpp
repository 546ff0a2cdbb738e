#include "diagrams/compute/faulted_room.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {
namespace {

// Making the pages keeps what they held, whatever the size and alignment,
// with threads and without.
TEST(FaultedRoom, KeepsWhatThePagesHold) {
  executor jobs(thread_budget(4));
  for (executor* run : {static_cast<executor*>(nullptr), &jobs}) {
    std::vector<std::uint64_t> large((std::size_t{3} << 20) + 5);  // many runs, the last short
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = i * 2654435761u;
    fault_in(run, large.data(), large.size() * sizeof(std::uint64_t));
    std::array<char, 100> small;
    small.fill('q');
    fault_in(run, small.data() + 1, small.size() - 1);  // within one page: none named
    fault_in(run, nullptr, 0);
    for (std::size_t i = 0; i < large.size(); ++i) ASSERT_EQ(large[i], i * 2654435761u) << i;
    for (char c : small) EXPECT_EQ(c, 'q');
  }
}

// Reserved room holds values as any vector's does, and grows as it does.
TEST(FaultedRoom, ReservesRoomThatHoldsWhatIsPut) {
  executor jobs(thread_budget(3));
  std::vector<std::uint32_t> values = {7, 8, 9};
  reserve_faulted(&jobs, values, std::size_t{1} << 20);
  EXPECT_GE(values.capacity(), std::size_t{1} << 20);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{7, 8, 9}));
  for (std::uint32_t i = 0; i < (1u << 21); ++i) values.push_back(i);
  EXPECT_EQ(values.size(), 3 + (std::size_t{1} << 21));
  EXPECT_EQ(values[3 + 12345], 12345u);
}

}  // namespace
}  // namespace quorlan
