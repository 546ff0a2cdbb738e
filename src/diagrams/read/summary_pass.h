// The pass over beam_summary.out. A large file is read once, in parts side
// by side: a quick count of each part's end-A lines, element by element,
// first tells every part how many cases of each element come before it, so
// that each numbers its load cases as the whole file does; the parts'
// results are merged in file order, so that the page is the same whatever
// the number of parts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/combination_part.h"
#include "diagrams/compute/load_combination.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/draw/csv_table.h"

namespace quorlan {

// Where the combinations' pairs go: to `csv` with their names, and to
// `members`, either of them when given.
combination_pair_sink combination_outputs(const std::vector<load_combination>& combinations,
                                          csv_table* csv, member_table* members);

// Throws diagrams_failure when `path` cannot be opened for reading.
void check_readable(const std::string& path);

// Throws diagrams_failure at the first line, in file order, that cannot be
// read, and for a combination that names a case the summary does not hold
// (a bad usage) or an element that lacks a line of one of its cases. `csv`,
// when given, receives every line in file order, then the combinations'
// lines; the file is then read as one part. `parts` 0 cuts the file by its
// size and the threads of `jobs`, which read the parts. `members`, when given, receives every
// element.
results_overview read_summary(executor& jobs, const std::string& path, const grid_index& grids,
                              std::size_t columns, csv_table* csv, std::size_t parts = 0,
                              const std::vector<load_combination>& combinations = {},
                              member_table* members = nullptr);

// The same with the grids read from the absolute_values.out at
// `envelope_path`, beside the first look at the summary, and no table: its
// failures come first, as when it is read before.
results_overview read_summary(executor& jobs, const std::string& path,
                              const std::string& envelope_path, std::size_t columns,
                              std::size_t parts = 0,
                              const std::vector<load_combination>& combinations = {},
                              member_table* members = nullptr);

}  // namespace quorlan
