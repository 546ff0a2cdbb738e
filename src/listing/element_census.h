// The census of the elements that have force rows, taken before any force
// is written, and the creation of their result files.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/element_files.h"

namespace quorlan {

struct run_state;

struct element_census {
  // Every element id met, in listing order; an element met twice is listed twice.
  std::vector<std::int32_t> element_list;
  element_files files;
};

// Reads the force sections with formatted reads on the listing stream, lists
// the ids on the console and creates the two files of each element.
void element_check(run_state& state);

}  // namespace quorlan
