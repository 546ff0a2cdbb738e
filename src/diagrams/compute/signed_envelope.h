// The signed envelope at a grid: the largest and the smallest value of a
// force over the load cases and combinations, each with the line that
// governs it, of BM1 and shear1, the two forces absolute_values.out holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "results/absolute_values_out.h"

namespace quorlan {

inline constexpr std::size_t envelope_count = 2;
// The force of each envelope, as the summary numbers them.
std::size_t envelope_force(std::size_t envelope);
// The envelope of a force, when it has one: BM1's and shear1's.
std::optional<std::size_t> envelope_of(std::size_t force);

struct extreme {
  double value = 0;
  std::int32_t element = 0;
  std::uint32_t load_case = 0;  // 0 while no value came
};

struct signed_extremes {
  extreme largest;
  extreme smallest;

  // Of equal values the first stays; nan is no value.
  void widen(double value, std::int32_t element, std::uint32_t load_case);
  // Takes in the extremes of values that came after these.
  void widen(const signed_extremes& later);
  // The largest |value|; 0 while no value came.
  double size() const;
};

struct grid_extremes {
  std::array<signed_extremes, envelope_count> forces;
  std::array<double, 3> position{};  // x, y, z, from the first line at the grid
  bool reached = false;              // by some line

  void widen(const grid_extremes& later);
};

// A grid of absolute_values.out and the envelope the summary gives it.
struct grid_envelope {
  envelope_line file;
  grid_extremes summary;  // over the cases and combinations
  // The largest |value| over the cases alone, which the file holds too.
  std::array<double, envelope_count> case_size{};
  // case_size matches the file to its digits, envelope by envelope.
  std::array<bool, envelope_count> agrees{true, true};
};

// The extremes over a run of grids (a beam line), with the grid that holds
// each: `rows` index `grids`.
struct located_extremes {
  extreme largest;
  std::size_t largest_row = 0;
  extreme smallest;
  std::size_t smallest_row = 0;
};
located_extremes extremes_along(const std::vector<grid_envelope>& grids,
                                std::span<const std::size_t> rows, std::size_t envelope);

// The rows of `grids` by the size of their envelope (the largest |value|),
// largest first, the grids no line reached last, of equal sizes the first
// row first; at most `keep` of them.
std::vector<std::size_t> rows_by_size(const std::vector<grid_envelope>& grids, std::size_t envelope,
                                      std::size_t keep);

}  // namespace quorlan
