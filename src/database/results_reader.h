// Reads a results database back, as quorlan-diagrams draws it: the load
// case labels, each grid's largest |BM1| and |shear1|, and the force rows in
// summary order. Every call that fails throws sqlite_failure.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "results/element_end.h"

namespace quorlan {

// Whether `path` is a regular file that starts as every SQLite database does.
bool is_results_database(const std::string& path);

struct database_grid {
  std::int32_t id = 0;
  double x = 0;
  double bm1 = 0;  // the largest |BM1| of its force rows, 0 without any
  double shear1 = 0;
};

struct database_force_row {
  std::int64_t load_case = 0;  // as stored: one of the load_case table's numbers
  std::int32_t element = 0;
  element_end end = element_end::a;
  std::int32_t grid = 0;
  std::array<double, 3> position{};  // x, y, z of the grid
  std::array<double, 6> forces{};    // NULL, which a NaN is stored as, reads as NaN
};

class results_reader {
 public:
  explicit results_reader(const std::string& path);

  // By number, from 1; throws sqlite_failure when the numbers do not run
  // 1, 2, 3, ... as quorlan writes them.
  std::vector<std::string> load_case_labels();
  // In the order of their ids.
  std::vector<database_grid> grids();
  void for_each_force(const std::function<void(const database_force_row&)>& row);

 private:
  sqlite_database db_;
};

}  // namespace quorlan
