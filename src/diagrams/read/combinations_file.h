// The file of --combinations: one load combination a line, as
// load_combination.h describes them.
#pragma once

#include <string>
#include <vector>

#include "diagrams/compute/load_combination.h"

namespace quorlan {

// Appends the file's combinations; the reason a line is not one, as
// "PATH:LINE: REASON", or empty. Throws diagrams_failure when the file
// cannot be read.
std::string read_combinations_file(const std::string& path,
                                   std::vector<load_combination>& combinations);

}  // namespace quorlan
