#include "diagrams/compute/huge_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quorlan {
namespace {

// The hint keeps what the array held, whatever its size and alignment.
TEST(HugePages, KeepWhatTheArrayHolds) {
  std::vector<std::uint64_t> large(std::size_t{3} << 20);  // 24 MiB: whole huge pages inside
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = i * 2654435761u;
  prefer_huge_pages(large.data(), large.size() * sizeof(std::uint64_t));
  std::array<char, 100> small;
  small.fill('q');
  prefer_huge_pages(small.data() + 1, small.size() - 1);  // within one page: no hint
  prefer_huge_pages(nullptr, 0);
  for (std::size_t i = 0; i < large.size(); ++i) ASSERT_EQ(large[i], i * 2654435761u) << i;
  for (char c : small) EXPECT_EQ(c, 'q');
}

// Reserved room holds values as any vector's does, and grows as it does.
TEST(HugePages, ReserveRoomThatHoldsWhatIsPut) {
  std::vector<std::uint32_t> values = {7, 8, 9};
  reserve_in_huge_pages(values, std::size_t{1} << 20);
  EXPECT_GE(values.capacity(), std::size_t{1} << 20);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{7, 8, 9}));
  for (std::uint32_t i = 0; i < (1u << 21); ++i) values.push_back(i);
  EXPECT_EQ(values.size(), 3 + (std::size_t{1} << 21));
  EXPECT_EQ(values[3 + 12345], 12345u);
}

}  // namespace
}  // namespace quorlan
