// The eight result files every run writes, in the order the transcript
// names them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quorlan {

enum class output_slot {
  beam_summary,
  bm1,
  bm2,
  shear1,
  shear2,
  grids,
  key,
  absolute_values,
};

// By slot.
inline constexpr auto fixed_output_names = std::to_array<std::string_view>({
    "beam_summary.out",
    "BM1.out",
    "BM2.out",
    "shear1.out",
    "shear2.out",
    "grids.out",
    "key.out",
    "absolute_values.out",
});

inline constexpr std::size_t fixed_output_count = fixed_output_names.size();

constexpr std::size_t index_of(output_slot slot) { return static_cast<std::size_t>(slot); }
constexpr std::string_view output_name(output_slot slot) {
  return fixed_output_names[index_of(slot)];
}

// The curve files: curve i pairs the end grid's x with force value i of a
// row (BM1, BM2, shear1, shear2).
inline constexpr std::array<output_slot, 4> curve_outputs = {
    output_slot::bm1, output_slot::bm2, output_slot::shear1, output_slot::shear2};

}  // namespace quorlan
