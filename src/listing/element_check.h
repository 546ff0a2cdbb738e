// The census of the elements that have force rows, taken before any force
// is written, and the creation of their result files.
#pragma once

#include <cstdint>

#include "concurrency/executor.h"
#include "listing/force_rows.h"
#include "listing/id_list.h"
#include "listing/section_scan.h"
#include "results/element_files.h"
#include "text/listing_reader.h"
#include "transcript.h"

namespace quorlan {

struct element_census {
  explicit element_census(executor& jobs) : files(jobs) {}
  // Every element id met, in listing order; an element met twice is listed twice.
  id_list element_list;
  element_files files;
};

// take_census reads the force sections of `listing` with formatted reads
// on the stream, lists the ids on `console` and begins to make the two
// files of each element in `census` (element_files::make_ahead), which
// goes on after it returns; leaves in `force` the values its last read
// assigned and rewinds the listing; returns the force sections met.
sections_found take_census(listing_reader& listing, transcript& console, executor& jobs,
                           force_line& force, element_census& census);
// Waits for the files of the census, then names them on `console`; throws
// cannot_create() at a file that could not be made, after the names
// before it.
void name_element_files(element_census& census, transcript& console);

// element_check takes the census of the elements in the force tables.
// take_census(), then name_element_files().
sections_found element_check(listing_reader& listing, transcript& console, executor& jobs,
                             force_line& force, element_census& census);

}  // namespace quorlan
