// The listing line of each force row, found by walking the listing from its
// start on the database's own thread: the force pass knows where its rows
// start in bytes, not their line numbers. Every line, the rows among them,
// is shown to the load case tracker on the way.
#pragma once

#include <cstdint>

#include "listing/load_cases.h"
#include "text/line_reader.h"
#include "text/listing_reader.h"

namespace quorlan {

class row_lines {
 public:
  explicit row_lines(const listing_reader& listing);

  // The line number (from 1) of the row that starts at `offset`, at or after
  // the end of the row asked for before; the lines up to the row's end go
  // to `cases`.
  // Throws read_error when the listing cannot be read.
  std::uint64_t line_of_row(std::uint64_t offset, load_case_tracker& cases);

 private:
  line_reader lines_;
  std::uint64_t line_ = 1;  // of the line at the position
};

}  // namespace quorlan
