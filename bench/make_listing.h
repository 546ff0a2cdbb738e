// Writes a realistic listing: grids on a line, the beam elements between
// them, and the forces of every element for several load cases, every table
// paged every 50 rows with page headers between the pages as solvers print
// them.
#pragma once

#include <cstdint>
#include <string>

namespace quorlan::bench {

struct listing_shape {
  std::int32_t grids = 1001;  // elements = grids - 1
  std::int32_t load_cases = 4;
  std::uint64_t seed = 1;
};

// Writes the listing to `path`; returns its size in bytes.
std::uint64_t make_listing(const std::string& path, const listing_shape& shape);

// Load cases that make a listing of about `bytes` with `elements` elements.
std::int32_t load_cases_for(std::uint64_t bytes, std::int32_t elements);

}  // namespace quorlan::bench
