// The ids of an id_list as a vector, for comparisons in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/id_list.h"

namespace quorlan::testing {

inline std::vector<std::int32_t> ids_of(const id_list& list) {
  std::vector<std::int32_t> ids;
  list.for_each([&](std::int32_t id) { ids.push_back(id); });
  return ids;
}

}  // namespace quorlan::testing
