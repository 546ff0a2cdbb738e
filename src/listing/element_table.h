// The beam element table: which two grids each element joins.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorlan {

struct element_row {
  std::int32_t id = 0;
  std::int32_t end_a_grid = 0;
  std::int32_t end_b_grid = 0;
};

class element_table {
 public:
  void add(const element_row& row);
  // The last definition of `id`, or null.
  const element_row* find(std::int32_t id) const;
  std::size_t size() const { return rows_.size(); }
  const std::vector<element_row>& rows() const { return rows_; }
  // The position of a row that find() returned.
  std::size_t index_of(const element_row& row) const {
    return static_cast<std::size_t>(&row - rows_.data());
  }

 private:
  std::vector<element_row> rows_;
  std::unordered_map<std::int32_t, std::size_t> last_row_;
};

}  // namespace quorlan
