/*
 * Builds the CSV rows in memory and passes them to the output file in large pieces. The
 * constructor buffers the header, and both forms of add write the load case and share add_fields
 * for the rest of the row. The caller must call finish after the last row, or what is still
 * buffered is not written.
 */
#include "diagrams/draw/csv_table.h"

#include <array>
#include <charconv>

#include "diagrams/draw/number_text.h"

namespace quorlan {

namespace {

constexpr std::size_t flush_bytes = std::size_t{1} << 20;

constexpr std::array<std::string_view, 13> header = {
    "load_case", "element", "end",    "grid",   "x",      "y",     "z",
    "BM1",       "BM2",     "shear1", "shear2", "value5", "value6"};

void append_integer(std::string& out, std::int64_t value) {
  // A 64-bit integer takes at most 20 characters with its sign, so the conversion cannot run out
  // of room.
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  // Quotes inside are doubled: the field 5" pipe is written as "5"" pipe".
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

csv_table::csv_table(output_file& file) : file_(file) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) buffer_ += ',';
    append_csv_field(buffer_, header[i]);
  }
  buffer_ += "\r\n";
}

void csv_table::add(const summary_line& line, std::uint32_t load_case) {
  append_integer(buffer_, load_case);
  add_fields(line);
}

// A textual load case may contain commas or quotes, so unlike a number it goes through the
// quoting.
void csv_table::add(const summary_line& line, std::string_view load_case) {
  append_csv_field(buffer_, load_case);
  add_fields(line);
}

// The fields after the load case, and the line's end.
void csv_table::add_fields(const summary_line& line) {
  buffer_ += ',';
  append_integer(buffer_, line.element);
  buffer_ += ',';
  append_csv_field(buffer_, line.end == element_end::a ? "A" : "B");
  buffer_ += ',';
  append_integer(buffer_, line.grid);
  for (double coordinate : line.position) {
    buffer_ += ',';
    append_shortest(buffer_, coordinate);
  }
  for (double force : line.forces) {
    buffer_ += ',';
    append_shortest(buffer_, force);
  }
  buffer_ += "\r\n";
  flush_when_full();
}

// Called after a complete row, so each piece ends at a row's end and the buffer may pass the limit
// by part of a row.
void csv_table::flush_when_full() {
  if (buffer_.size() < flush_bytes) return;
  file_.write(buffer_);
  buffer_.clear();
}

// Writes whatever is left, which without any rows is just the header.
void csv_table::finish() {
  file_.write(buffer_);
  buffer_.clear();
}

}  // namespace quorlan
