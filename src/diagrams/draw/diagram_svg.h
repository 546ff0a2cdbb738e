// One diagram of the page as inline SVG: a quantity against x, one path per
// curve slot (load case or combination, named by data-case) in its colour,
// the band of the signed envelope on top where there is one, round-number
// axes named with their units and a zero line. Every path carries what its
// points show when hovered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "concurrency/executor.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/units.h"
#include "diagrams/draw/page_pieces.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

// One diagram of any curves: `quantity` against `x_name` on `x_axis`, with
// `band` drawn on top when given. `attributes` go into the svg's tag. The
// paths, most of the page's bytes, are written side by side on `jobs` when
// given.
struct chart {
  std::string_view attributes;  // e.g. " id=\"diagram-BM1\""
  std::size_t quantity = 0;
  std::string_view x_name;
  const nice_axis& x_axis;
  const std::array<reduced_curve, curve_slots>& curves;
  const std::array<std::uint32_t, curve_slots>& slot_cases;  // the load case of each, or 0
  const load_case_table& cases;
  const envelope_band* band = nullptr;
  const unit_names& units;
  executor* jobs = nullptr;
};

void append_chart(std::string& page, const chart& drawn);

// The page's diagrams, a figure for each quantity against x, added to
// `page`; with `jobs`, all their paths are written side by side.
void add_diagrams(page_pieces& page, const results_overview& overview, const unit_names& units,
                  executor* jobs = nullptr);

}  // namespace quorlan
