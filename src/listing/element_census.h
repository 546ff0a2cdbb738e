// The census of the elements that have force rows, taken before any force
// is written, and the creation of their result files.
#pragma once

#include <cstdint>

#include "listing/element_files.h"
#include "listing/id_list.h"

namespace quorlan {

struct run_state;

struct element_census {
  // Every element id met, in listing order; an element met twice is listed twice.
  id_list element_list;
  element_files files;
};

// Reads the force sections with formatted reads on the listing stream, lists
// the ids on the console and creates the two files of each element.
void element_check(run_state& state);

}  // namespace quorlan
