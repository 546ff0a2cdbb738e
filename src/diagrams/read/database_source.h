// quorlan-diagrams' other source: a results database (quorlan --database),
// whose load cases are those the listing names and whose values are the
// listing's own, not the five digits of the result files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "diagrams/compute/load_combination.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/draw/csv_table.h"

namespace quorlan {

// What the page shows of the database at `path`, with `combinations` of its
// cases by their labels; `csv`, when given, gets every force row, then the
// combinations' lines, and `members` every element. Throws diagrams_failure
// when it cannot be read, and for a bad combination as read_summary() does.
results_overview read_database(const std::string& path, std::size_t columns, csv_table* csv,
                               const std::vector<load_combination>& combinations = {},
                               member_table* members = nullptr);

}  // namespace quorlan
