// The load combinations as one more part of the results: formed once every
// part is read, from the lines the parts kept of the cases they name, and
// gathered after them, so that they join the curves, the envelope and the
// largest values as the cases do.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "diagrams/compute/case_table.h"
#include "diagrams/compute/load_combination.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/superposition.h"

namespace quorlan {

// A pair of lines of a combination (from 0), in the order formed.
using combination_pair_sink = std::function<void(std::size_t combination, const element_pair&)>;

// Adds the combinations' part to `parts` and returns the table of the cases
// (labelled by `case_labels` when the listing's labels are known) and the
// combinations. Throws diagrams_failure, a bad usage, for a combination
// named as a case or naming a case the parts do not hold, and a failure
// for an element that lacks a line pair of one of its cases.
load_case_table add_combination_part(const grid_index& grids, std::size_t columns,
                                     const gather_plan& plan,
                                     const std::vector<load_combination>& combinations,
                                     std::vector<std::string> case_labels,
                                     std::vector<results_gatherer>& parts,
                                     const combination_pair_sink& each_pair);

}  // namespace quorlan
