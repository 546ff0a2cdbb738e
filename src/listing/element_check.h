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

// element_check takes the census of the elements in the force tables.
// Reads the force sections of `listing` with formatted reads on the stream,
// lists the ids on `console` and creates the two files of each element into
// `census`; leaves in `force` the values its last read assigned and rewinds
// the listing; returns the force sections met. Throws cannot_create() for
// a file that cannot be created.
sections_found element_check(listing_reader& listing, transcript& console, executor& jobs,
                             force_line& force, element_census& census);

}  // namespace quorlan
