// The planes in which the structure is shown. A model that lies in a plane
// of the axes is shown in that plane; any other in three orthographic views.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorlan {

enum class view_kind { xz, xy, yz, iso };
// What --view asks for: one of the views, or none for the choice from the
// coordinates.
using view_request = std::optional<view_kind>;

// "xz", "xy", "yz", "iso" or "auto"; false for any other name.
bool parse_view_request(std::string_view name, view_request& request);
std::string_view view_name(view_kind view);

struct model_extents {
  std::array<double, 3> low{};
  std::array<double, 3> high{};
  bool empty = true;

  void cover(const std::array<double, 3>& position);  // finite positions only
  double size(std::size_t axis) const { return empty ? 0 : high[axis] - low[axis]; }
  double largest_size() const;
};

// The views to draw: the asked one, else the plane the model lies in (within
// a millionth of its largest extent), else xz, xy and yz side by side.
std::vector<view_kind> chosen_views(const model_extents& extents, view_request request);

// Every position on one line along x (within a millionth of the largest
// extent), or none at all: the diagrams are then drawn against x.
bool lies_along_x(const model_extents& extents);

inline constexpr std::size_t view_count = 4;

// A position in a view: u to the right, v upwards. Inline: the layouts
// project millions of positions.
inline std::array<double, 2> project(view_kind view, const std::array<double, 3>& position) {
  const auto [x, y, z] = position;
  switch (view) {
    case view_kind::xz:
      return {x, z};
    case view_kind::xy:
      return {x, y};
    case view_kind::yz:
      return {y, z};
    case view_kind::iso:
      break;
  }
  // x to the lower right, y to the lower left, z up, at 30 degrees.
  const double cos30 = std::sqrt(3.0) / 2;
  return {(x - y) * cos30, z - (x + y) * 0.5};
}

}  // namespace quorlan
