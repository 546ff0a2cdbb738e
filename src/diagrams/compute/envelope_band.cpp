/*
 * Gathers the largest and smallest values of grids into pixel columns and lists the columns that
 * got any. Both ways in, runs of grids at their x and stops along a line, pass through
 * take_stop(), which picks the column, and widen(), which keeps the extremes. The reducer serves
 * only to find the column of an x; no point is added to it.
 */
#include "diagrams/compute/envelope_band.h"

#include <algorithm>

#include "diagrams/compute/drawable_value.h"

namespace quorlan {

namespace {

plot_point point_of(const extreme& governing, double x, std::int32_t grid) {
  return {x, governing.value, governing.element, grid, governing.load_case, other_end::none, 0};
}

// Takes the extremes of a later stop, or of later stops, into `kept`: of
// equal values the first stays.
void widen(std::optional<band_column>& kept, const band_column& later) {
  if (!kept) {
    kept = later;
    return;
  }
  // Strict comparisons keep the earlier point on a tie, so stops and runs must be handed in in
  // order.
  if (later.high.value > kept->high.value) kept->high = later.high;
  if (later.low.value < kept->low.value) kept->low = later.low;
}

void take_stop(const grid_envelope& grid, double x, std::size_t envelope,
               const column_reducer& place, band_slots& by_column) {
  const signed_extremes& at = grid.summary.forces[envelope];
  // Load case 0 is no case. One value that cannot be drawn, nan included, drops the whole stop, so
  // a column's high and low are either both there or both missing.
  if (at.largest.load_case == 0 || !drawable_value(x) || !drawable_value(at.largest.value) ||
      !drawable_value(at.smallest.value)) {
    return;
  }
  std::size_t column = place.column_of(x);
  widen(by_column[column], {column, point_of(at.largest, x, grid.file.grid),
                            point_of(at.smallest, x, grid.file.grid)});
}

envelope_band band_of(const band_slots& by_column) {
  envelope_band band;
  for (const std::optional<band_column>& column : by_column) {
    if (column) band.columns.push_back(*column);
  }
  return band;
}

}  // namespace

band_runs::band_runs(double low, double high, std::size_t columns, std::size_t runs)
    : place_(low, high, columns), slots_(columns == 0 ? 1 : columns), by_run_(runs) {}

void band_runs::take(std::size_t run, std::span<const grid_envelope> grids, std::size_t envelope) {
  // Each run writes slots of its own and only reads place_, so different runs can be taken at once
  // without a lock.
  band_slots& by_column = by_run_[run];
  by_column.resize(slots_);
  for (const grid_envelope& grid : grids) take_stop(grid, grid.file.x, envelope, place_, by_column);
}

envelope_band band_runs::band() const {
  band_slots by_column(slots_);
  for (const band_slots& run : by_run_) {
    for (std::size_t column = 0; column < run.size(); ++column) {
      // A run that was not taken has no slots and adds nothing.
      if (run[column]) widen(by_column[column], *run[column]);
    }
  }
  return band_of(by_column);
}

envelope_band make_envelope_band_along(const std::vector<grid_envelope>& grids,
                                       std::span<const band_stop> stops, std::size_t envelope,
                                       double low, double high, std::size_t columns) {
  column_reducer place(low, high, columns);
  band_slots by_column(columns == 0 ? 1 : columns);
  for (const band_stop& stop : stops)
    take_stop(grids[stop.row], stop.at, envelope, place, by_column);
  return band_of(by_column);
}

}  // namespace quorlan
