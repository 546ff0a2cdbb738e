// The whole page: one self-contained HTML file with inline CSS, SVG and a
// short script (hovering, choosing a load case, hiding one), nothing
// fetched. The same results always give the same bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/load_combination.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/structure_model.h"
#include "diagrams/compute/units.h"

namespace quorlan {

// Beyond this many grids, each envelope table keeps the table_cut grids
// with the largest values.
inline constexpr std::size_t full_table_grids = 2000;
inline constexpr std::size_t table_cut = 200;
// The structure view is drawn in what this leaves of the page's bytes, so
// that the page stays under 2 MB.
inline constexpr std::size_t page_aim = 1'900'000;

// What the page was drawn from, named as the user named it.
struct page_source {
  enum kind { folder, database };
  kind what = folder;
  std::string_view name;
};

struct page_options {
  unit_names units;                            // none: no unit is claimed
  std::vector<load_combination> combinations;  // as given, for the heading
  // With it, the page shows the structure view, and the diagrams go along
  // the beam lines unless the model is one line along x.
  const structure_model* structure = nullptr;
  // With it, the structure view's diagrams are drawn side by side.
  executor* jobs = nullptr;
};

std::string make_page(const results_overview& overview, const page_source& source,
                      const page_options& options = {});
// Drawn from the result files in `folder`.
std::string make_page(const results_overview& overview, std::string_view folder,
                      const page_options& options = {});

}  // namespace quorlan
