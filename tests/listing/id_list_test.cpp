/*
 * Pushes sequences of ids into an id_list one at a time and checks that reading the list back
 * gives the same ids in the same order, repeats included.
 */
#include "listing/id_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "support/id_vector.h"

namespace quorlan {
namespace {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

TEST(IdList, GivesBackEveryIdInOrder) {
  std::vector<std::int32_t> random_ids;
  std::mt19937 random(3);
  for (int i = 0; i < 10000; ++i) random_ids.push_back(static_cast<std::int32_t>(random()));
  // Neighbours such as lowest and highest lie 4294967295 apart, more than a signed 32-bit
  // difference can hold; the random ids also jump over the whole range.
  const std::vector<std::int32_t> cases[] = {
      {},
      {7},
      {101, 102, 103, 104, 101, 102, 103, 104},
      {5, 5, 5, 5, 6},
      {1, 3, 5, 4, 3, 2, 10},
      {lowest, highest, lowest, highest, highest, highest},
      {highest, 0, lowest, -1},
      random_ids,
  };
  for (const std::vector<std::int32_t>& ids : cases) {
    id_list list;
    for (std::int32_t id : ids) list.push_back(id);
    EXPECT_EQ(testing::ids_of(list), ids);
  }
}

}  // namespace
}  // namespace quorlan
