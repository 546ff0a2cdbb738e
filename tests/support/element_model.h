// A model listing of many elements, for runs that must be large enough to
// be written by worker threads, in batches and rounds.
#pragma once

#include <string>

namespace quorlan::testing {

// Elements 1 to n on grids 1 to n + 1 (less `missing_grid`, when not 0),
// with one force row pair each; every element's end-A row is complete
// except those of `partial_from` to `partial_to`, which lack their last
// three values and so take them from the end-B row before.
std::string many_elements(int n, int partial_from, int partial_to, int missing_grid = 0);

// The same model with its force section repeated for `load_cases` cases.
std::string many_elements_in_cases(int n, int load_cases);

// The element file lines of each force row of many_elements().
extern const std::string many_end_a;
extern const std::string many_partial_end_a;  // of the partial rows
extern const std::string many_end_b;

}  // namespace quorlan::testing
