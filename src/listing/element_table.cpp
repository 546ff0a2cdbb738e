/*
 * Keeps every row in order and maps each id to its latest; add() can invalidate pointers from
 * find().
 */
#include "listing/element_table.h"

namespace quorlan {

void element_table::add(const element_row& row) {
  last_row_[row.id] = rows_.size();
  rows_.push_back(row);
}

const element_row* element_table::find(std::int32_t id) const {
  auto found = last_row_.find(id);
  return found == last_row_.end() ? nullptr : &rows_[found->second];
}

}  // namespace quorlan
