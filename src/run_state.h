// The record of one run, held by the driver: the streams, the tables each
// stage fills and the values the census hands to the force pass.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "concurrency/background_writer.h"
#include "concurrency/thread_budget.h"
#include "concurrency/thread_team.h"
#include "database/results_database.h"
#include "diagnostics.h"
#include "listing/element_check.h"
#include "listing/element_table.h"
#include "listing/force_rows.h"
#include "listing/grid_table.h"
#include "listing/title_index.h"
#include "results/fixed_outputs.h"
#include "text/listing_reader.h"
#include "text/out_file.h"
#include "text/output_folder.h"
#include "transcript.h"

namespace quorlan {

struct run_state {
  explicit run_state(thread_budget threads = thread_budget::of_this_process())
      : budget(threads),
        helpers("quorlan-helper", budget.helpers(most_helpers)),
        census(budget, helpers) {}

  // Work cut into parts (the census's row shapes, the element files' rounds)
  // gains nothing on more threads than this.
  static constexpr std::size_t most_helpers = 8;

  out_file& output(output_slot slot) { return outputs[index_of(slot)]; }

  thread_budget budget;
  thread_team helpers;       // one pass at a time uses them
  background_writer writer;  // before the files: it outlives the files it writes
  transcript console;
  diagnostics standard_error;
  std::string listing_name;
  output_folder folder;  // before the files: they are made in it
  listing_reader listing;
  std::array<out_file, fixed_output_count> outputs;
  title_index titles;  // after the listing: its thread reads it
  force_line force;
  grid_table node;  // the grids: each one's position and envelopes
  element_table elements;
  element_census census;
  std::optional<results_database> database;  // after the listing and the tables it reads
  std::size_t files_created = 0;             // of the fixed result files
  bool census_taken = false;                 // the element files may then have been made
  std::uint64_t force_lines = 0;
};

}  // namespace quorlan
