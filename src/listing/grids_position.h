// The grid stage: reads every grid point definition section.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/grid_table.h"
#include "listing/section_scan.h"
#include "text/listing_reader.h"
#include "text/out_file.h"
#include "transcript.h"

namespace quorlan {

// grids_position reads the grid point definitions: each grid's position.
// Reads every grid point definition section of `listing` into `node`,
// echoing the titles on `console` and each grid to `grids_file`; rewinds
// the listing and returns the sections met. `title_lines`, when
// given, are the lines that hold the title.
sections_found grids_position(listing_reader& listing, transcript& console, out_file& grids_file,
                              const std::vector<std::uint64_t>* title_lines, grid_table& node);

}  // namespace quorlan
