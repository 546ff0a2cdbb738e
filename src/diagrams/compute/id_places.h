// The place of each id (element, grid) in a list, a place + 1 each (0:
// none). The ids of a model mostly run with few gaps: when the ids to come
// are known to, they are looked up by their distance from the lowest, which
// takes a tenth of a table's memory and is quicker to make and to look in;
// other ids go to a table. Places are counted in 32 bits: the lists they
// index would not fit in memory long before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagrams/compute/id_table.h"

namespace quorlan {

// Whether `ids` ids from a lowest to a highest `distance` apart are worth
// looking up by their places rather than in a table.
inline bool run_with_few_gaps(std::size_t ids, std::uint64_t distance) {
  return ids != 0 && distance < 4 * std::uint64_t{ids};
}

class id_places {
 public:
  // Room for `ids` ids, from `lowest` to `highest`.
  void reserve(std::size_t ids, std::int32_t lowest, std::int32_t highest);
  // The place + 1 of `id`, made 0 when it has none.
  std::uint32_t& operator[](std::int32_t id) {
    std::size_t place = place_of(id);
    return place < by_place_.size() ? by_place_[place] : table_[id];
  }
  // The place + 1 of `id`, or null when it has none.
  const std::uint32_t* get(std::int32_t id) const {
    std::size_t place = place_of(id);
    if (place >= by_place_.size()) return table_.get(id);
    return by_place_[place] == 0 ? nullptr : &by_place_[place];
  }

 private:
  // Beyond the places when `id` has none.
  std::size_t place_of(std::int32_t id) const {
    std::int64_t place = std::int64_t{id} - lowest_;
    return place < 0 ? by_place_.size() : static_cast<std::size_t>(place);
  }

  std::int32_t lowest_ = 0;
  std::vector<std::uint32_t> by_place_;
  id_table<std::uint32_t> table_;
};

}  // namespace quorlan
