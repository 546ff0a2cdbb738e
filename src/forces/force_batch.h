// A run of force rows copied out of the listing, and everything they write.
// Batches are formatted on worker threads and written out in listing order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forces/force_text.h"
#include "listing/element_files.h"
#include "listing/element_table.h"
#include "listing/grid_table.h"
#include "run_state.h"

namespace quorlan {

struct force_batch {
  // What the scan copied: rows in pairs, and the titles met between them.
  struct row_pair {
    std::size_t a_begin, a_end;
    std::size_t b_begin, b_end;  // b_begin == b_end: the rows ended after end A
  };
  struct title_echo {
    std::size_t before_pair;  // echoed before this pair is written
    std::string text;
  };
  std::string text;
  std::vector<row_pair> pairs;
  std::vector<title_echo> titles;

  // What the rows write.
  // One line of element_text, which holds them one after the other.
  struct element_piece {
    std::int32_t id;
    std::uint32_t definition;  // the element table row of the element
    element_end end;
    std::uint32_t length;
  };
  struct envelope_hit {
    std::size_t row;
    double bm1_magnitude, shear1_magnitude;
  };
  std::string summary;
  std::array<std::string, 4> curves;  // BM1, BM2, shear1, shear2
  std::string element_text;
  std::vector<element_piece> element_pieces;
  std::vector<envelope_hit> hits;

  // Some row lacked fields, so its values came from the rows before the
  // batch: then the batch must be written again from the true values.
  bool used_earlier_values = false;
  force_line last_values;
  std::size_t pairs_written = 0;  // all of them unless `failure` is set
  std::string failure;

  std::size_t row_bytes() const { return text.size(); }
  void clear_rows();
  void clear_results();
};

// What rows are written against: the model's tables and the text of every
// grid's coordinates.
struct force_model {
  force_model(const element_table& elements, const node_table& node)
      : elements(elements), node(node), coordinates(coordinate_fields(node)) {}
  const element_table& elements;
  const node_table& node;
  std::vector<grid_fields> coordinates;  // by grid row
};

// Where writing a batch must stop short: before the row (counted in
// element lines) whose element files could not be created.
struct batch_stop {
  std::size_t before_row = static_cast<std::size_t>(-1);
  std::string failure;
};

// Writes the results of `batch`'s pairs starting from the force values
// `values`, up to the first failure.
void write_batch(force_batch& batch, const force_line& values, const force_model& model,
                 const batch_stop& stop = {});

}  // namespace quorlan
