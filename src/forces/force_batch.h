// A run of force rows copied out of the listing, and everything they write.
// Batches are formatted on worker threads and added to the files in listing
// order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forces/force_rows_sink.h"
#include "listing/element_table.h"
#include "listing/force_rows.h"
#include "listing/grid_table.h"
#include "results/element_files.h"
#include "results/fixed_outputs.h"
#include "results/force_lines.h"
#include "run_failure.h"

namespace quorlan {

struct force_batch {
  // What the scan copied: rows in pairs, and the titles met between them.
  struct row_pair {
    std::size_t a_begin, a_end;
    std::size_t b_begin, b_end;        // b_begin == b_end: the rows ended after end A
    std::uint64_t a_offset, b_offset;  // where the rows start in the listing
  };
  struct titles_to_print {
    std::size_t before_pair;  // echoed before this pair is written
    std::string text;
  };
  std::string text;
  std::vector<row_pair> pairs;
  std::vector<titles_to_print> titles;

  // What the rows write, a row at a time: its line of element_text, which
  // holds them one after the other, and where its other lines start.
  struct written_row {
    std::int32_t id;
    std::uint32_t definition;  // the element table row of the element
    element_end end;
    std::uint32_t length;  // of its element line
    std::uint32_t pair;
    std::size_t summary_begin, curve_begin;
    std::int32_t grid;
    std::array<double, 6> forces;  // as read, for the rows sink
  };
  struct envelope_hit {
    std::size_t row;
    double bm1_magnitude, shear1_magnitude;
  };
  std::string summary;
  std::array<std::string, curve_outputs.size()> curves;
  std::string element_text;
  std::vector<written_row> rows;
  std::vector<envelope_hit> hits;

  // Some row lacked fields, so its values came from the rows before the
  // batch: then the batch must be written again from the true values.
  bool used_earlier_values = false;
  force_line last_values;
  std::size_t pairs_written = 0;  // all of them unless `failure` is set
  std::optional<run_failure> failure;

  void clear_rows();
  // Keeps what rows before `row` wrote, and `failure` as what stopped them.
  void cut_before(std::size_t row, run_failure stop);
};

// What rows are written against: the model's tables and the text of every
// grid's coordinates.
struct force_model {
  force_model(const element_table& element_rows, const grid_table& grid_rows);
  const element_table& elements;
  const grid_table& node;                // the grids, with their positions
  std::vector<grid_fields> coordinates;  // by grid row
};

// The rows of `batch` that reached the summary, as the rows sink takes them.
std::vector<committed_force_row> committed_rows(const force_batch& batch);

// Writes the results of `batch`'s pairs starting from the force values
// `values`, up to the first failure.
void write_batch(force_batch& batch, const force_line& values, const force_model& model);

}  // namespace quorlan
