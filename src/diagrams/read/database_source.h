// quorlan-diagrams' other source: a results database (quorlan --database),
// whose load cases are those the listing names and whose values are the
// listing's own, not the five digits of the result files.
#pragma once

#include <cstddef>
#include <string>

#include "diagrams/compute/results_overview.h"
#include "diagrams/draw/csv_table.h"

namespace quorlan {

// What the page shows of the database at `path`; `csv`, when given, gets
// every force row. Throws diagrams_failure when it cannot be read.
results_overview read_database(const std::string& path, std::size_t columns, csv_table* csv);

}  // namespace quorlan
