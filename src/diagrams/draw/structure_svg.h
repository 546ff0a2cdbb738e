// The structure view, first on the page: the members in each chosen view as
// lines between their end grids, and on them, perpendicular and filled, the
// chosen diagram of the chosen load case, one group of shapes per case and
// quantity (data-case, data-quantity) that the page's script shows one at a
// time. Each member's shapes carry data-element; positive values stand to
// the right of the way from end A to end B.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/case_table.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/structure_layout.h"
#include "diagrams/compute/view_plane.h"
#include "diagrams/draw/page_pieces.h"

namespace quorlan {

// The views laid out and the values they draw: all that the drawing needs
// of the members, which may be found beside the rest of the page.
struct laid_out_views {
  std::vector<structure_layout> layouts;  // the views shown first, then the others
  std::size_t shown = 0;
  std::array<member_values, diagram_count> values;
  std::array<double, diagram_count> largest{};
  std::size_t left_out = 0;  // members that cannot be drawn
};

// `views`: the views shown first, beside one another (the others are laid
// out too, for the page's view buttons); with `jobs`, side by side. The
// result points into `forces`. `swept`: the members', else swept here.
laid_out_views lay_out_views(std::span<const member> members, const member_forces& forces,
                             const std::vector<view_kind>& views, executor* jobs = nullptr,
                             const swept_members* swept = nullptr);

// The load cases drawn are the first ten of `cases`, by their labels (the
// page's case selector shows one); `bytes`: about the most the views may
// take, which decides how many members are drawn one by one or filled; with
// `jobs`, the load cases' diagrams are drawn side by side. Added to `page`
// as pieces, the diagrams moved in rather than copied.
void add_structure_views(page_pieces& page, const laid_out_views& views,
                         std::span<const member> members, const load_case_table& cases,
                         std::size_t bytes, executor* jobs = nullptr);

// Both of the above, appended to `page`.
void append_structure_views(std::string& page, std::span<const member> members,
                            const member_forces& forces, const load_case_table& cases,
                            const std::vector<view_kind>& views, std::size_t bytes,
                            executor* jobs = nullptr);

}  // namespace quorlan
