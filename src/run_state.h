// Everything a run holds: the streams, the tables each stage fills, and the
// current values that several stages write in turn.
#pragma once

#include <cstdint>

#include "file_set.h"
#include "listing/element_census.h"
#include "listing/element_table.h"
#include "listing/grid_table.h"
#include "listing/title_index.h"
#include "text/background_writer.h"
#include "text/out_file.h"

namespace quorlan {

// One force row: the element id and the seven reals after it. A field that a
// row lacks keeps the value of the row read before.
struct force_line {
  std::int32_t element_id = 0;
  double lead = 0;  // read, never used
  double bm1 = 0;
  double bm2 = 0;
  double shear1 = 0;
  double shear2 = 0;
  double value5 = 0;
  double value6 = 0;
};

struct coordinates {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct run_state {
  background_writer writer;  // first in, last out: it outlives the files it writes
  out_file console;
  file_set files;
  title_index titles;  // after the files: its thread reads the listing
  force_line force;
  std::int32_t end_a_grid = 0;
  std::int32_t end_b_grid = 0;
  coordinates current_coordinates;
  node_table node;
  element_table elements;
  element_census census;
};

}  // namespace quorlan
