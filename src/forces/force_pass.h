// The pass over the force tables that writes the summary, the four curve
// files and the per-element files, and gathers the envelopes.
#pragma once

#include <array>

#include "concurrency/background_writer.h"
#include "concurrency/executor.h"
#include "forces/force_rows_sink.h"
#include "listing/element_table.h"
#include "listing/force_rows.h"
#include "listing/grid_table.h"
#include "listing/section_scan.h"
#include "results/element_files.h"
#include "results/fixed_outputs.h"
#include "text/listing_reader.h"
#include "text/out_file.h"
#include "transcript.h"

namespace quorlan {

// What the pass reads and writes besides the model's tables.
struct force_pass_io {
  listing_reader& listing;
  transcript& console;
  std::array<out_file, fixed_output_count>& outputs;  // it writes the summary and curves
  // The outputs borrow the pass's text; the pass waits for these writes.
  background_writer& writer;
  element_files& element_outputs;
  force_line& force;                     // the values left by the census, then by the pass
  force_rows_sink* rows_sink = nullptr;  // takes the rows of each batch added to the files
};

struct force_pass_result {
  std::uint64_t force_lines = 0;  // written
  sections_found sections;
};

// Reads every force section to the end of the listing, in pairs of rows:
// end A of an element, then end B; raises the envelopes of `node`. Throws
// the run's failure at an element or grid the model lacks.
force_pass_result force_pass(const force_pass_io& io, const element_table& elements,
                             grid_table& node, executor& jobs);

}  // namespace quorlan
