// The beam element stage: reads every beam element definition section.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/element_table.h"
#include "listing/section_scan.h"
#include "text/listing_reader.h"
#include "text/out_file.h"
#include "transcript.h"

namespace quorlan {

// beam_grids reads the element definitions: the grids at each element's ends.
// Reads every beam element definition section of `listing` into
// `elements`, echoing the titles on `console` and listing each element as a
// "key" line on `console` and in `key_file`; rewinds the listing.
// Returns the sections met; `title_lines`, when given, are the
// lines that hold the title.
sections_found beam_grids(listing_reader& listing, transcript& console, out_file& key_file,
                          const std::vector<std::uint64_t>* title_lines, element_table& elements);

}  // namespace quorlan
