// The record of one run, held by the driver: the streams, the tables each
// stage fills and the values the census hands to the force pass.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "concurrency/background_writer.h"
#include "concurrency/executor.h"
#include "concurrency/thread_budget.h"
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
      : jobs(threads), writer(jobs), titles(jobs), census(jobs) {}

  out_file& output(output_slot slot) { return outputs[index_of(slot)]; }

  // Every thread of the run; the driver joins it before the run ends, so
  // nothing here goes while a job still uses it.
  executor jobs;
  background_writer writer;
  transcript console;
  diagnostics standard_error;
  std::string listing_name;
  output_folder folder;  // before the files: they are made in it
  listing_reader listing;
  std::array<out_file, fixed_output_count> outputs;
  title_index titles;
  force_line force;
  grid_table node;  // the grids: each one's position and envelopes
  element_table elements;
  element_census census;
  std::optional<results_database> database;
  std::size_t files_created = 0;  // of the fixed result files
  bool census_taken = false;      // the element files may then have been made
  std::uint64_t force_lines = 0;
};

}  // namespace quorlan
