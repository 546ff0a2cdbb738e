// The results database a run writes with --database=FILE: the model, the
// load cases and every summary line with the listing's own values, in one
// SQLite file that appears whole or not at all. Rows are written on a
// lane of their own beside the force pass, which hands over each batch
// it adds to the result files.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "concurrency/object_pool.h"
#include "forces/force_rows_sink.h"
#include "listing/element_table.h"
#include "listing/grid_table.h"
#include "text/listing_reader.h"

namespace quorlan {

class results_database final : public force_rows_sink {
 public:
  // Creates the database under a temporary name beside `path`; throws
  // the run's failure when it cannot.
  results_database(const std::string& path, const listing_reader& listing, executor& jobs);
  // Without commit(), nothing is left at `path`, and an earlier file stays.
  ~results_database();
  results_database(const results_database&) = delete;
  results_database& operator=(const results_database&) = delete;

  // The run, its grids and its elements, before any force row.
  void write_model(const std::string& listing_name, const grid_table& grids,
                   const element_table& elements);
  void take(std::vector<committed_force_row> rows) override;
  // Writes the load cases and the envelope view and gives the file its name;
  // throws the run's failure (or read_error) when it cannot.
  void commit();
  // After the run failed: its writes end, and their failure is not told.
  void abandon() { thread_.drain(); }

 private:
  struct writer;
  // Runs `job` on the database's lane, as the run's failure when it fails.
  void post(std::function<void(writer&)> job);

  std::unique_ptr<writer> writer_;
  // The batches handed over and not yet written: a slow disk holds the
  // force pass back rather than filling memory.
  object_pool<std::vector<committed_force_row>> waiting_;
  lane& thread_;
  std::exception_ptr failure_;  // met where the force pass hands rows over
};

}  // namespace quorlan
