// The grid table: every grid point with its coordinates and the envelopes
// that the force pass raises.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorlan {

struct grid_row {
  std::int32_t id = 0;
  double x = 0;
  double y = 0;
  double z = 0;
  double envelope_bm1 = 0;     // largest |BM1| met at this grid
  double envelope_shear1 = 0;  // largest |shear1| met at this grid
};

class grid_table {
 public:
  // Rows keep reading order; a grid read twice takes two rows.
  void add(const grid_row& row);
  static constexpr std::size_t no_row = static_cast<std::size_t>(-1);
  // The index of the first row with `id`, or no_row.
  std::size_t find(std::int32_t id) const;
  // Raises the envelopes of row `index` to these magnitudes where they are larger.
  void raise_envelopes(std::size_t index, double bm1_magnitude, double shear1_magnitude);
  const std::vector<grid_row>& rows() const { return rows_; }

 private:
  std::vector<grid_row> rows_;
  std::unordered_map<std::int32_t, std::size_t> first_row_;
};

}  // namespace quorlan
