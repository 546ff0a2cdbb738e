// The fixed streams of a run: the listing and the eight result files.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/listing_reader.h"
#include "text/out_file.h"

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

inline constexpr std::array<std::string_view, 8> output_names = {
    "beam_summary.out", "BM1.out",   "BM2.out", "shear1.out",
    "shear2.out",       "grids.out", "key.out", "absolute_values.out",
};

struct file_set {
  std::string listing_name;
  listing_reader listing;
  std::array<out_file, 8> outputs;

  out_file& output(output_slot slot) { return outputs[static_cast<std::size_t>(slot)]; }
};

}  // namespace quorlan
