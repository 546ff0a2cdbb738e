/*
 * Turns a miss in either table into a message for the caller, who must test the result for null or
 * no_row before using it; a hit leaves the message string untouched.
 */
#include "forces/lookups.h"

#include "text/format.h"

namespace quorlan {

const element_row* lookup_element(const element_table& elements, std::int32_t element_id,
                                  std::string& failure) {
  const element_row* row = elements.find(element_id);
  if (row == nullptr) print(failure, "\n Error: element %ld not found \n", {element_id});
  return row;
}

std::size_t find_grid(const node_table& node, std::int32_t grid_id, std::string& failure) {
  std::size_t row = node.find(grid_id);
  if (row == node_table::no_row) print(failure, "\n Error: grid %ld not found \n", {grid_id});
  return row;
}

}  // namespace quorlan
