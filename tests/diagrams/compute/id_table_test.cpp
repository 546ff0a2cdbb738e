#include "diagrams/compute/id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace quorlan {
namespace {

// Runs, strides that share their low bits, negative and extreme ids, and
// random ones, against a standard map.
TEST(IdTable, HoldsWhatAMapHolds) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 1; i <= 20000; ++i) ids.push_back(i);
  for (std::int32_t i = 100001; i <= 130000; ++i) ids.push_back(i);
  // Multiples of 65536 have their low 16 bits all zero, so a hash taken from those bits alone
  // would put them all in one place.
  for (std::int32_t i = 1; i <= 3000; ++i) ids.push_back(i * 65536);
  for (std::int32_t i = 1; i <= 3000; ++i) ids.push_back(-i * 8);
  ids.push_back(INT32_MIN);
  ids.push_back(INT32_MAX);
  ids.push_back(0);
  std::mt19937 random(1);
  // A random id may repeat an earlier one, so counts above 1 can occur.
  for (int i = 0; i < 20000; ++i) ids.push_back(static_cast<std::int32_t>(random()));
  id_table<std::uint32_t> table;
  std::unordered_map<std::int32_t, std::uint32_t> want;
  for (std::int32_t id : ids) {
    ++table[id];
    ++want[id];
  }
  ASSERT_EQ(table.size(), want.size());
  for (const auto& [id, count] : want) {
    const std::uint32_t* got = table.get(id);
    ASSERT_NE(got, nullptr) << id;
    EXPECT_EQ(*got, count) << id;
  }
  EXPECT_EQ(table.get(7777777), nullptr);
  EXPECT_EQ(id_table<int>().get(1), nullptr);
  // Unused slots are listed too, and 0 is a valid id, so the flag and not the id tells which are
  // taken.
  std::size_t used = 0;
  for (const auto& slot : table.slots()) used += slot.used;
  EXPECT_EQ(used, want.size());
}

// Room reserved for a count keeps what the table held, and filling it up to
// that count does not grow it; less room does not shrink it.
TEST(IdTable, ReservesRoomWithoutLosingWhatItHolds) {
  id_table<std::int32_t> table;
  for (std::int32_t id = 1; id <= 100; ++id) table[id * 9] = id;
  table.reserve(10000);
  std::size_t room = table.slots().size();
  EXPECT_GE(room, 2u * 10000);
  for (std::int32_t id = 101; id <= 10000; ++id) table[id * 9] = id;
  table.reserve(50);
  EXPECT_EQ(table.slots().size(), room);
  ASSERT_EQ(table.size(), 10000u);
  for (std::int32_t id = 1; id <= 10000; ++id) {
    const std::int32_t* got = table.get(id * 9);
    ASSERT_NE(got, nullptr) << id;
    EXPECT_EQ(*got, id);
  }
}

}  // namespace
}  // namespace quorlan
