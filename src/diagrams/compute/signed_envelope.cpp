/*
 * Keeps the largest and the smallest value of a force together with the element and load case
 * behind each. Single values and whole sets of extremes go through the same comparison, so merging
 * parts in order gives what one pass over their values would. The functions over many grids read
 * the finished envelopes, to find the extremes of a run of grids or to rank the grids by size.
 */
#include "diagrams/compute/signed_envelope.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "results/force_lines.h"

namespace quorlan {

namespace {

// The comparisons are strict, so the first of equal values stays. Without the test for nan, one
// that came first could never be replaced.
void raise(extreme& kept, const extreme& candidate, bool larger) {
  if (candidate.load_case == 0 || std::isnan(candidate.value)) return;
  bool replaces =
      kept.load_case == 0 || (larger ? candidate.value > kept.value : candidate.value < kept.value);
  if (replaces) kept = candidate;
}

}  // namespace

std::size_t envelope_force(std::size_t envelope) { return envelope == 0 ? bm1 : shear1; }

// Searches through envelope_force(), so the two mappings cannot drift apart.
std::optional<std::size_t> envelope_of(std::size_t force) {
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    if (envelope_force(envelope) == force) return envelope;
  }
  return std::nullopt;
}

void signed_extremes::widen(double value, std::int32_t element, std::uint32_t load_case) {
  // A lone value is both extremes at once; a first value of 5 sets largest and smallest to 5.
  widen(signed_extremes{{value, element, load_case}, {value, element, load_case}});
}

void signed_extremes::widen(const signed_extremes& later) {
  raise(largest, later.largest, true);
  raise(smallest, later.smallest, false);
}

double signed_extremes::size() const {
  // Both extremes are set by the same first value, so testing one is enough.
  if (largest.load_case == 0) return 0;
  return std::max(std::fabs(largest.value), std::fabs(smallest.value));
}

void grid_extremes::widen(const grid_extremes& later) {
  if (!later.reached) return;
  if (!reached) position = later.position;
  reached = true;
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    forces[envelope].widen(later.forces[envelope]);
  }
}

located_extremes extremes_along(const std::vector<grid_envelope>& grids,
                                std::span<const std::size_t> rows, std::size_t envelope) {
  located_extremes along;
  for (std::size_t row : rows) {
    const signed_extremes& at = grids[row].summary.forces[envelope];
    signed_extremes kept{along.largest, along.smallest};
    kept.widen(at);
    // widen() does not tell whether it replaced anything, so the copy is compared with what was
    // there. The load case shows a first value even when that value is 0, the same as the default.
    if (kept.largest.load_case != along.largest.load_case ||
        kept.largest.value != along.largest.value) {
      along.largest = kept.largest;
      along.largest_row = row;
    }
    if (kept.smallest.load_case != along.smallest.load_case ||
        kept.smallest.value != along.smallest.value) {
      along.smallest = kept.smallest;
      along.smallest_row = row;
    }
  }
  return along;
}

std::vector<std::size_t> rows_by_size(const std::vector<grid_envelope>& grids, std::size_t envelope,
                                      std::size_t keep) {
  std::vector<std::size_t> rows(grids.size());
  std::iota(rows.begin(), rows.end(), 0);
  auto size_of = [&](std::size_t row) {
    const signed_extremes& at = grids[row].summary.forces[envelope];
    // -1 puts a grid without values behind one whose values are all 0.
    return at.largest.load_case == 0 ? -1.0 : at.size();
  };
  // Only the first `keep` are sorted, of 100,000 grids maybe 200; the row
  // breaks ties, as a stable sort of them all would.
  std::size_t kept = std::min(keep, rows.size());
  std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end(),
                    [&](std::size_t a, std::size_t b) {
                      double size_a = size_of(a);
                      double size_b = size_of(b);
                      return size_a > size_b || (size_a == size_b && a < b);
                    });
  rows.resize(kept);
  return rows;
}

}  // namespace quorlan
