// One run of quorlan-diagrams: read the result files of a folder, write the
// page (and the CSV table when asked).
#pragma once

#include <string>
#include <vector>

#include "diagrams/compute/load_combination.h"
#include "diagrams/compute/units.h"
#include "diagrams/compute/view_plane.h"

namespace quorlan {

struct diagrams_options {
  std::string folder;     // empty: the working folder
  std::string page_path;  // empty: diagrams.html in the folder; "-": standard output
  std::string csv_path;   // empty: no CSV table
  std::vector<load_combination> combinations;  // in the order given
  std::vector<std::string> combination_files;  // read for them: never written
  unit_names units;                            // none: no unit is claimed
  view_request view;                           // none: chosen from the coordinates
};

// Throws diagrams_failure when it cannot do its job, or when a combination
// names a case the results do not hold (a bad usage); then no page or table
// is left behind.
void run_diagrams(const diagrams_options& options);

}  // namespace quorlan
