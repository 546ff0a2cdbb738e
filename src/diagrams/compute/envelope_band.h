// The signed envelope as a band over the x axis: per pixel column the
// largest of the grids' largest values there and the smallest of their
// smallest, so that every peak of either sign stays visible.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/signed_envelope.h"

namespace quorlan {

struct band_column {
  std::size_t column = 0;
  plot_point high;  // element, grid and load case of the line that governs
  plot_point low;
};

struct envelope_band {
  std::vector<band_column> columns;  // in column order, columns without a grid left out
};

using band_slots = std::vector<std::optional<band_column>>;

// The band of grids taken in runs, each run on any thread, and put together
// in run order, so that of equal values the first grid's stays as in one
// pass.
class band_runs {
 public:
  // `columns` columns over [low, high] of x.
  band_runs(double low, double high, std::size_t columns, std::size_t runs);
  // Takes `grids`, at their x, into run `run`; a run is taken once.
  void take(std::size_t run, std::span<const grid_envelope> grids, std::size_t envelope);
  envelope_band band() const;

 private:
  column_reducer place_;
  std::size_t slots_;
  std::vector<band_slots> by_run_;
};

// A grid on a line (a chain of elements) and its distance along it.
struct band_stop {
  std::size_t row = 0;  // in the grids
  double at = 0;
};

// The same over `columns` columns of [low, high] of the distance along a
// line, the band points' x being the distance.
envelope_band make_envelope_band_along(const std::vector<grid_envelope>& grids,
                                       std::span<const band_stop> stops, std::size_t envelope,
                                       double low, double high, std::size_t columns);

}  // namespace quorlan
