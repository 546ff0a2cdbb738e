// The reading of absolute_values.out: a large file (a model of many grids)
// in parts side by side, whose lines are put together in file order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "results/absolute_values_out.h"

namespace quorlan {

// Every line of the file at `path`, in order. Throws diagrams_failure when
// it cannot be read, and at its first line, in file order, that is not one
// of absolute_values.out. `parts` 0 cuts the file by its size and the
// threads of `jobs`, which read the parts.
std::vector<envelope_line> read_envelopes(executor& jobs, const std::string& path,
                                          std::size_t parts = 0);

}  // namespace quorlan
