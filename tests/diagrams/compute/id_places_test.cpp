#include "diagrams/compute/id_places.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace quorlan {
namespace {

// Ids reserved as a run with few gaps, as a sparse spread, and at the ends
// of the range, each then joined by ids outside what was reserved: the
// index holds what a map holds.
TEST(IdPlaces, HoldsWhatAMapHoldsWhateverWasReserved) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  struct index_case {
    std::vector<std::int32_t> reserved;  // in order, the first lowest, the last highest
    std::vector<std::int32_t> others;    // outside them, or in their gaps
  };
  const std::vector<index_case> cases = {
      {{10, 11, 13, 14}, {12, 9, 15, -3, 1000000}},
      {{-5, 0, 7}, {-6, 8, 3}},
      {{1, 1000, 50000}, {2, 0, 50001}},
      {{lowest, lowest + 1}, {lowest + 2, highest, 0}},
      {{highest - 1, highest}, {lowest, highest - 2}},
      {{lowest, highest}, {0, -1}},
      {{}, {4, 5}},
  };
  for (const index_case& each : cases) {
    id_places index;
    std::int32_t low = each.reserved.empty() ? 0 : each.reserved.front();
    std::int32_t high = each.reserved.empty() ? 0 : each.reserved.back();
    index.reserve(each.reserved.size(), low, high);
    std::map<std::int32_t, std::uint32_t> expected;
    std::uint32_t place = 0;
    for (const std::vector<std::int32_t>* ids : {&each.reserved, &each.others}) {
      for (std::int32_t id : *ids) {
        EXPECT_EQ(index.get(id), nullptr) << id;
        EXPECT_EQ(index[id], 0u) << id;
        index[id] = expected[id] = ++place;
      }
    }
    for (std::int32_t probe : {lowest, lowest + 3, -7, -1, 0, 6, 12, 20, 49999, highest - 3}) {
      if (!expected.contains(probe)) {
        EXPECT_EQ(index.get(probe), nullptr) << probe;
      }
    }
    for (const auto& [id, at] : expected) {
      ASSERT_NE(index.get(id), nullptr) << id;
      EXPECT_EQ(*index.get(id), at) << id;
      EXPECT_EQ(index[id], at) << id;
    }
  }
}

}  // namespace
}  // namespace quorlan
