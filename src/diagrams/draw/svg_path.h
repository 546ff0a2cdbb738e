// A curve as the SVG path the page draws and its script reads back, in
// whole pixels. A load case's curve starts with "M x y"; "l dx dy" draws to
// the next point, "v dy" when it lies in the same column, and "m dx dy"
// moves over a gap where no element spans the columns. The envelope's band
// is "M x y", then "L x y" along its upper edge and back along the lower
// one, closed by "Z". Beside the path, data-p holds what each point shows,
// in the path's order: its fields apart by a space, points by ';'; a label
// shows its blanks and semicolons as no-break spaces.
#pragma once

#include <string>

#include "diagrams/compute/case_table.h"
#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/envelope_band.h"
#include "diagrams/compute/nice_axis.h"

namespace quorlan {

// Where values land in a diagram's plot area.
struct pixel_map {
  const nice_axis& x;
  const nice_axis& y;
  double px(double value) const;
  long py(double value) const;  // rounded to a pixel
};

// The path through a load case's curve, x at each point's column.
void append_curve_path(std::string& out, const reduced_curve& curve, const pixel_map& map);
// Each point's element, grid, x and value (the load case is the path's).
void append_curve_points(std::string& out, const reduced_curve& curve);

// The band between the smallest and the largest values.
void append_band_path(std::string& out, const envelope_band& band, const pixel_map& map);
// Each point's grid, x, value, and the load case and element that govern it.
void append_band_points(std::string& out, const envelope_band& band, const load_case_table& cases);

}  // namespace quorlan
