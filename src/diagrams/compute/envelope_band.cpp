#include "diagrams/compute/envelope_band.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "concurrency/run_each.h"

namespace quorlan {

namespace {

// A thread's share of the grids.
constexpr std::size_t chunk_rows = std::size_t{8} << 10;

using band_slots = std::vector<std::optional<band_column>>;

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
  if (later.high.value > kept->high.value) kept->high = later.high;
  if (later.low.value < kept->low.value) kept->low = later.low;
}

void take_stops(const std::vector<grid_envelope>& grids, std::span<const band_stop> stops,
                std::size_t envelope, const column_reducer& place, band_slots& by_column) {
  for (const band_stop& stop : stops) {
    const grid_envelope& grid = grids[stop.row];
    const signed_extremes& at = grid.summary.forces[envelope];
    double x = stop.at;
    if (at.largest.load_case == 0 || !std::isfinite(x) || !std::isfinite(at.largest.value) ||
        !std::isfinite(at.smallest.value)) {
      continue;
    }
    std::size_t column = place.column_of(x);
    widen(by_column[column], {column, point_of(at.largest, x, grid.file.grid),
                              point_of(at.smallest, x, grid.file.grid)});
  }
}

envelope_band band_of(const band_slots& by_column) {
  envelope_band band;
  for (const std::optional<band_column>& column : by_column) {
    if (column) band.columns.push_back(*column);
  }
  return band;
}

}  // namespace

envelope_band make_envelope_band(const std::vector<grid_envelope>& grids, std::size_t envelope,
                                 double low, double high, std::size_t columns, executor* jobs) {
  column_reducer place(low, high, columns);
  std::size_t slots = columns == 0 ? 1 : columns;
  // The grids in runs side by side, each run's columns taken in in file order.
  std::vector<band_slots> by_run((grids.size() + chunk_rows - 1) / chunk_rows);
  run_each(jobs, by_run.size(), [&](std::size_t run) {
    std::size_t first = run * chunk_rows;
    std::vector<band_stop> stops(std::min(chunk_rows, grids.size() - first));
    for (std::size_t i = 0; i < stops.size(); ++i) stops[i] = {first + i, grids[first + i].file.x};
    by_run[run].resize(slots);
    take_stops(grids, stops, envelope, place, by_run[run]);
  });
  band_slots by_column(slots);
  for (const band_slots& run : by_run) {
    for (std::size_t column = 0; column < slots; ++column) {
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
  take_stops(grids, stops, envelope, place, by_column);
  return band_of(by_column);
}

}  // namespace quorlan
