/*
 * Builds listing text in three sections, grids, beams and forces, with a blank line between them,
 * and holds the lines expected for its force rows. The force values are the same for every
 * element, so one constant per kind of row is enough. The form with several cases repeats the
 * force section of the single-case text.
 */
#include "support/element_model.h"

#include "support/expected_output.h"

namespace quorlan::testing {

std::string many_elements(int n, int partial_from, int partial_to, int missing_grid) {
  std::string listing = lines({grids_title_line, "h", "h", "h"});
  for (int g = 1; g <= n + 1; ++g) {
    // The beam rows still name the skipped grid: without grid 3, elements 2 and 3 refer to it.
    if (g == missing_grid) continue;
    listing += cat({"  ", std::to_string(g), "  0  1.0E+00 0.0E+00 0.0E+00\n"});
  }
  listing += "\n";
  listing += lines({beams_title_line, "h", "h", "h"});
  for (int e = 1; e <= n; ++e) {
    listing += cat(
        {"  ", std::to_string(e), " 1 ", std::to_string(e), " ", std::to_string(e + 1), " E\n"});
  }
  listing += "\n";
  listing += lines({forces_title_line, "h", "h", "h"});
  for (int e = 1; e <= n; ++e) {
    bool partial = e >= partial_from && e <= partial_to;
    listing += cat({"  ", std::to_string(e),
                    partial ? " 0.0 1.0E+00 2.0E+00 3.0E+00\n"
                            : " 0.0 1.0E+00 2.0E+00 3.0E+00 4.0E+00 5.0E+00 6.0E+00\n"});
    listing += "    1.0 -1.0E+00 2.0E+00 3.0E+00 7.0E+00 8.0E+00 9.0E+00\n";
  }
  return listing;
}

std::string many_elements_in_cases(int n, int load_cases) {
  // Element ids start at 1, so the range 0 to 0 makes no row partial.
  std::string listing = many_elements(n, 0, 0);
  // A blank line ends each section's rows before the next title.
  std::string section = listing.substr(listing.find(forces_title_line));
  section.insert(section.begin(), '\n');
  // The listing already holds one case, so 3 cases append two copies.
  for (int i = 1; i < load_cases; ++i) listing += section;
  return listing;
}

const std::string many_end_a =
    "  1.0000e+000  2.0000e+000  3.0000e+000  4.0000e+000  5.0000e+000  6.0000e+000\n";
const std::string many_partial_end_a =
    "  1.0000e+000  2.0000e+000  3.0000e+000  7.0000e+000  8.0000e+000  9.0000e+000\n";
const std::string many_end_b =
    " -1.0000e+000  2.0000e+000  3.0000e+000  7.0000e+000  8.0000e+000  9.0000e+000\n";

}  // namespace quorlan::testing
