// The outputs that quorlan-diagrams refuses before it reads: a file it
// reads (the results, a combinations file), which the page or table would
// replace, and a file named by both, where the page would replace the table.
#pragma once

#include <string>
#include <vector>

namespace quorlan {

// Throws diagrams_failure when `page` or `csv` (empty: none; "-": standard
// output) leads to one of `inputs`, or both to one regular file or one new
// name. Links are followed, as the outputs follow them.
void check_output_clashes(const std::string& page, const std::string& csv,
                          const std::vector<std::string>& inputs);

}  // namespace quorlan
