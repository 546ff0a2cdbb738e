/*
 * Picks the views from the request or, without one, from the box that cover() grows position by
 * position. Flatness is measured against the largest extent, so the choice does not depend on the
 * unit of length.
 */
#include "diagrams/compute/view_plane.h"

#include <algorithm>

#include "diagrams/compute/drawable_value.h"

namespace quorlan {

namespace {

// In the order of view_kind, as both the parser and view_name() convert between index and
// enumerator.
constexpr std::array<std::string_view, 4> view_names = {"xz", "xy", "yz", "iso"};
constexpr double flat_share = 1e-6;

}  // namespace

bool parse_view_request(std::string_view name, view_request& request) {
  if (name == "auto") {
    request.reset();
    return true;
  }
  for (std::size_t i = 0; i < view_names.size(); ++i) {
    if (name == view_names[i]) {
      request = static_cast<view_kind>(i);
      return true;
    }
  }
  return false;
}

std::string_view view_name(view_kind view) { return view_names[static_cast<std::size_t>(view)]; }

void model_extents::cover(const std::array<double, 3>& position) {
  // All three coordinates are checked before the box changes, so a rejected position leaves no
  // trace in it.
  for (double coordinate : position) {
    if (!drawable_value(coordinate)) return;
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    low[axis] = empty ? position[axis] : std::min(low[axis], position[axis]);
    high[axis] = empty ? position[axis] : std::max(high[axis], position[axis]);
  }
  empty = false;
}

double model_extents::largest_size() const { return std::max({size(0), size(1), size(2)}); }

std::vector<view_kind> chosen_views(const model_extents& extents, view_request request) {
  if (request) return {*request};
  // A model 2000 long counts as flat across up to 0.002. For a point or no positions the tolerance
  // is 0, which `<=` still accepts as flat.
  double tolerance = flat_share * extents.largest_size();
  bool flat_x = extents.size(0) <= tolerance;
  bool flat_y = extents.size(1) <= tolerance;
  bool flat_z = extents.size(2) <= tolerance;
  // A line along y is seen from above; along z, or a point, from the side.
  if (flat_y) return {view_kind::xz};
  if (flat_z) return {view_kind::xy};
  if (flat_x) return {view_kind::yz};
  return {view_kind::xz, view_kind::xy, view_kind::yz};
}

bool lies_along_x(const model_extents& extents) {
  double tolerance = flat_share * extents.largest_size();
  return extents.size(1) <= tolerance && extents.size(2) <= tolerance;
}

}  // namespace quorlan
