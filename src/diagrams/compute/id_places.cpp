/*
 * Chooses how ids are looked up: 3 ids spanning 11 get an array of 12 zeroed places, spanning 12 a
 * table.
 */
#include "diagrams/compute/id_places.h"

namespace quorlan {

void id_places::reserve(std::size_t ids, std::int32_t lowest, std::int32_t highest) {
  auto distance = static_cast<std::uint64_t>(std::int64_t{highest} - lowest);
  if (!run_with_few_gaps(ids, distance)) {
    table_.reserve(ids);
    return;
  }
  lowest_ = lowest;
  by_place_.assign(static_cast<std::size_t>(distance) + 1, 0);
}

}  // namespace quorlan
