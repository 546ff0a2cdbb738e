/*
 * Folds the signed extremes of many grids into one high and one low point per pixel column. Both
 * entry points end in the same loop over stops, a stop being a row of the grids and its place on
 * the axis; against x, that place is the grid's own x.
 */
#include "diagrams/compute/envelope_band.h"

#include <cmath>
#include <optional>

namespace quorlan {

namespace {

plot_point point_of(const extreme& governing, double x, std::int32_t grid) {
  return {x, governing.value, governing.element, grid, governing.load_case, other_end::none, 0};
}

}  // namespace

envelope_band make_envelope_band(const std::vector<grid_envelope>& grids, std::size_t envelope,
                                 double low, double high, std::size_t columns) {
  std::vector<band_stop> stops(grids.size());
  for (std::size_t row = 0; row < grids.size(); ++row) stops[row] = {row, grids[row].file.x};
  return make_envelope_band_along(grids, stops, envelope, low, high, columns);
}

envelope_band make_envelope_band_along(const std::vector<grid_envelope>& grids,
                                       std::span<const band_stop> stops, std::size_t envelope,
                                       double low, double high, std::size_t columns) {
  // Serves only to map x to a column, so that the band falls into the same columns as a curve
  // reduced over the same range.
  column_reducer place(low, high, columns);
  std::vector<std::optional<band_column>> by_column(columns == 0 ? 1 : columns);
  for (const band_stop& stop : stops) {
    const grid_envelope& grid = grids[stop.row];
    const signed_extremes& at = grid.summary.forces[envelope];
    double x = stop.at;
    // Load case 0 marks a grid that no line reached.
    if (at.largest.load_case == 0 || !std::isfinite(x) || !std::isfinite(at.largest.value) ||
        !std::isfinite(at.smallest.value)) {
      continue;
    }
    std::size_t column = place.column_of(x);
    plot_point top = point_of(at.largest, x, grid.file.grid);
    plot_point bottom = point_of(at.smallest, x, grid.file.grid);
    std::optional<band_column>& kept = by_column[column];
    if (!kept) {
      kept = band_column{column, top, bottom};
      continue;
    }
    // High and low are kept apart and may come from different grids: (5, -2) and (3, -4) in one
    // column give 5 and -4. On equal values the earlier stop stays.
    if (top.value > kept->high.value) kept->high = top;
    if (bottom.value < kept->low.value) kept->low = bottom;
  }
  envelope_band band;
  for (const std::optional<band_column>& column : by_column) {
    if (column) band.columns.push_back(*column);
  }
  return band;
}

}  // namespace quorlan
