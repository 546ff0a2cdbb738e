// beam_summary.out as one CSV table (RFC 4180: comma-separated fields, CRLF
// line ends, a header row) with the load case of every line, then the lines
// of the combinations with their names, and the numbers in the shortest
// form that reads back as the same double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diagrams/output_file.h"
#include "results/force_lines.h"

namespace quorlan {

// A field as RFC 4180 writes it: quoted, with quotes doubled, when it holds
// a comma, a quote or a line end.
void append_csv_field(std::string& out, std::string_view field);

class csv_table {
 public:
  // Writes the header row.
  explicit csv_table(output_file& file);
  void add(const summary_line& line, std::uint32_t load_case);
  // A line whose load case has a label of the listing's, or of a combination.
  void add(const summary_line& line, std::string_view load_case);
  // Writes what is left; the file is then the caller's to commit.
  void finish();

 private:
  void add_fields(const summary_line& line);
  void flush_when_full();

  output_file& file_;
  std::string buffer_;
};

}  // namespace quorlan
