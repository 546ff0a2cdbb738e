// The structure view, first on the page: the members in each chosen view as
// lines between their end grids, and on them, perpendicular and filled, the
// chosen diagram of the chosen load case, one group of shapes per case and
// quantity (data-case, data-quantity) that the page's script shows one at a
// time. Each member's shapes carry data-element; positive values stand to
// the right of the way from end A to end B.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/case_table.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/view_plane.h"

namespace quorlan {

// The load cases drawn are the first ten of `cases`, by their labels (the
// page's case selector shows one); `views`: the views shown first, beside
// one another (the others are drawn too, for the page's view buttons);
// `bytes`: about the most the views may take, which decides how many
// members are drawn one by one or filled; with `jobs`, the views are laid
// out and the load cases' diagrams drawn side by side.
void append_structure_views(std::string& page, const std::vector<member>& members,
                            const member_forces& forces, const load_case_table& cases,
                            const std::vector<view_kind>& views, std::size_t bytes,
                            executor* jobs = nullptr);

}  // namespace quorlan
