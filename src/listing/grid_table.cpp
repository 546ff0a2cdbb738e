#include "listing/grid_table.h"

namespace quorlan {

void grid_table::add(const grid_row& row) {
  first_row_.emplace(row.id, rows_.size());
  rows_.push_back(row);
}

std::size_t grid_table::find(std::int32_t id) const {
  auto found = first_row_.find(id);
  return found == first_row_.end() ? no_row : found->second;
}

void grid_table::raise_envelopes(std::size_t index, double bm1_magnitude, double shear1_magnitude) {
  // Only a strictly larger value replaces, so a NaN never does.
  grid_row& row = rows_[index];
  if (bm1_magnitude > row.envelope_bm1) row.envelope_bm1 = bm1_magnitude;
  if (shear1_magnitude > row.envelope_shear1) row.envelope_shear1 = shear1_magnitude;
}

}  // namespace quorlan
