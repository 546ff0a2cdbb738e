// The whole page: one self-contained HTML file with inline CSS, SVG and a
// short script (hovering, hiding a load case), nothing fetched. The same
// results always give the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "diagrams/compute/results_overview.h"

namespace quorlan {

// Beyond this many grids, the envelope table keeps the table_cut grids with
// the largest values.
inline constexpr std::size_t full_table_grids = 2000;
inline constexpr std::size_t table_cut = 200;

// What the page was drawn from, named as the user named it.
struct page_source {
  enum kind { folder, database };
  kind what = folder;
  std::string_view name;
};

std::string make_page(const results_overview& overview, const page_source& source);
// Drawn from the result files in `folder`.
std::string make_page(const results_overview& overview, std::string_view folder);

}  // namespace quorlan
