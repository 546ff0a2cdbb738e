/*
 * Gathers the lines of the two result files into one overview: extremes, curves reduced to
 * columns, and a check of each grid's envelope against the file. The constructor takes the grid
 * rows first, because the grid index and the x axis made from them serve every later step. add()
 * then pairs end-A with end-B lines in file order and passes them through take() to draw(), which
 * feeds a reducer per quantity and curve slot. finish() comes last: it moves the overview out, so
 * nothing can be added afterwards.
 */
#include "diagrams/results_overview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlan {

namespace {

// Keeps the signed value of largest magnitude: after 5.0, a -8.0 replaces it, and a later 8.0 does
// not. Load case 0 marks an empty record, since add() counts from 1, so a first value of 0 or NaN
// is kept too; a NaN gives way to the next number.
void raise_largest(largest_value& largest, double value, const summary_line& line,
                   std::uint32_t load_case) {
  double size = std::fabs(value);
  bool replaces = largest.load_case == 0 || size > std::fabs(largest.value) ||
                  (std::isnan(largest.value) && !std::isnan(value));
  if (replaces) largest = {value, line.element, line.grid, line.position[0], load_case};
}

// Stores the magnitude without its sign, to be comparable with the file's envelope. A NaN fails
// the comparison and so never governs; a tie keeps the earlier line.
void raise_governing(governing_line& governing, double value, const summary_line& line,
                     std::uint32_t load_case) {
  double size = std::fabs(value);
  if (size > governing.value) governing = {size, line.element, load_case};
}

// The summary holds five significant digits, absolute_values.out six: both
// are roundings of one value when they differ by less than the two half
// units together.
bool same_value(double summary, double file) {
  // Equal infinities have to be caught here, as their difference is NaN and would fail the test
  // below.
  if (summary == file || (std::isnan(summary) && std::isnan(file))) return true;
  // The half units are at most 5e-5 and 5e-6 of the value, 5.5e-5 together. So 112.50 and 112.504
  // agree: they differ by 0.004, and the bound is about 0.00675.
  return std::fabs(summary - file) <= 6e-5 * std::max(std::fabs(summary), std::fabs(file));
}

// Ends at the same x give none, and so does a NaN x, which fails both comparisons.
other_end where_partner_lies(const summary_line& line, const summary_line* partner) {
  if (partner == nullptr) return other_end::none;
  if (partner->position[0] < line.position[0]) return other_end::left;
  if (partner->position[0] > line.position[0]) return other_end::right;
  return other_end::none;
}

bool drawable(const summary_line& line, std::size_t quantity) {
  return std::isfinite(line.position[0]) && std::isfinite(line.forces[quantity]);
}

}  // namespace

const char* quantity_name(std::size_t quantity) {
  static constexpr std::array<const char*, diagram_count> names = {"BM1", "BM2", "shear1",
                                                                   "shear2"};
  return names[quantity];
}

results_gatherer::results_gatherer(std::vector<envelope_line> grids, std::size_t columns)
    : reducers_(diagram_count) {
  overview_.columns = columns;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (std::size_t row = 0; row < grids.size(); ++row) {
    // try_emplace keeps the first row of a repeated grid, so the index leads to that row alone.
    grid_rows_.try_emplace(grids[row].grid, row);
    if (std::isfinite(grids[row].x)) {
      low = std::min(low, grids[row].x);
      high = std::max(high, grids[row].x);
    }
    overview_.grids.push_back({grids[row], {}, {}, true});
  }
  // Without a finite x, low is still above high, and the axis falls back to 0 to 0.
  if (low > high) low = high = 0;
  overview_.x_axis = make_axis(low, high, false);
}

// Returns an empty string for a line it took, otherwise what is wrong with it; a refused line
// changes no state, so a pending end A stays pending. Lines A, B, A, B of one element get load
// cases 1, 1, 2, 2.
std::string results_gatherer::add(const summary_line& line) {
  if (!grid_rows_.contains(line.grid)) {
    return "grid " + std::to_string(line.grid) + " is not in absolute_values.out";
  }
  if (line.end == beam_end::a) {
    // The earlier end A got no end B, so it is counted and drawn without a partner.
    if (pending_a_) take(*pending_a_, nullptr);
    last_load_case_ = ++pairs_seen_[line.element];
    pending_a_ = numbered_line{line, last_load_case_};
    return {};
  }
  if (!pending_a_ || pending_a_->line.element != line.element) {
    return "an end-B line of element " + std::to_string(line.element) +
           " without its end-A line before it";
  }
  // Copied before the reset, because both calls below still read it.
  numbered_line a = *pending_a_;
  pending_a_.reset();
  take(a, &line);
  take({line, a.load_case}, &a.line);
  return {};
}

void results_gatherer::take(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  ++overview_.force_lines;
  overview_.load_cases = std::max(overview_.load_cases, numbered.load_case);
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    raise_largest(overview_.largest[quantity], line.forces[quantity], line, numbered.load_case);
  }
  // at() finds the grid, since add() refuses lines whose grid is not indexed.
  grid_envelope& row = overview_.grids[grid_rows_.at(line.grid)];
  raise_governing(row.bm1, line.forces[bm1], line, numbered.load_case);
  raise_governing(row.shear1, line.forces[shear1], line, numbered.load_case);
  draw(numbered, partner);
}

void results_gatherer::draw(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  // Load cases above own_curves share one slot: if it were 3, cases 1 to 5 would go to slots 0, 1,
  // 2, 3, 3.
  std::size_t slot = std::min(numbered.load_case, own_curves + 1) - 1;
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    if (!drawable(line, quantity)) {
      // Counted per quantity, so one line with an infinite x adds to it for every diagram.
      ++overview_.left_out;
      continue;
    }
    std::optional<column_reducer>& reducer = reducers_[quantity][slot];
    // Made at the first drawable point, so a slot without points stays empty and finish() passes
    // over it.
    if (!reducer) reducer.emplace(overview_.x_axis.low, overview_.x_axis.high, overview_.columns);
    reducer->add({line.position[0], line.forces[quantity], line.element, line.grid,
                  numbered.load_case, where_partner_lies(line, partner), sequence_++});
    // The element's line, drawn once, at its end B.
    if (line.end == beam_end::b && partner != nullptr && drawable(*partner, quantity)) {
      reducer->join(partner->position[0], line.position[0]);
    }
  }
}

void results_gatherer::add_envelopes() {
  for (std::size_t which = 0; which < overview_.envelopes.size(); ++which) {
    column_reducer reducer(overview_.x_axis.low, overview_.x_axis.high, overview_.columns);
    for (std::size_t row = 0; row < overview_.grids.size(); ++row) {
      const envelope_line& grid = overview_.grids[row].file;
      double value = which == 0 ? grid.bm1 : grid.shear1;
      // A grid's later rows never receive values.
      if (grid_rows_.at(grid.grid) != row || !std::isfinite(grid.x) || !std::isfinite(value)) {
        continue;
      }
      reducer.add({grid.x, value, 0, grid.grid, 0, other_end::none, row});
    }
    // A single join spans the whole axis, where the force curves are joined element by element.
    reducer.join(overview_.x_axis.low, overview_.x_axis.high);
    overview_.envelopes[which] = reducer.result();
  }
}

results_overview results_gatherer::finish() {
  // A last end A without its end B must be taken before the envelopes are compared, or its forces
  // would be missing from them.
  if (pending_a_) take(*pending_a_, nullptr);
  pending_a_.reset();
  overview_.elements = pairs_seen_.size();
  for (grid_envelope& row : overview_.grids) {
    row.agrees =
        same_value(row.bm1.value, row.file.bm1) && same_value(row.shear1.value, row.file.shear1);
    if (!row.agrees) ++overview_.disagreements;
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    for (std::size_t slot = 0; slot < curve_slots; ++slot) {
      if (reducers_[quantity][slot]) {
        overview_.curves[quantity][slot] = reducers_[quantity][slot]->result();
      }
    }
  }
  add_envelopes();
  return std::move(overview_);
}

}  // namespace quorlan
