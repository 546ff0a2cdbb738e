// A page or table that quorlan-diagrams writes: "-" is standard output,
// any other name a safe_output, so that a failed run leaves no half-written
// file and a device or FIFO named is written, not replaced. An output
// written a piece at a time (the table) is held, where it cannot be
// replaced whole, in an unnamed file until it is complete: a run that
// fails half-way, or on a bad combination, then writes nothing there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/safe_output.h"

namespace quorlan {

class output_file {
 public:
  enum class written { whole, in_pieces };

  // Opens the output; throws diagrams_failure when it cannot.
  explicit output_file(std::string path, written how = written::whole);
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Throws diagrams_failure when the bytes cannot be written.
  void write(std::string_view bytes);
  // Completes the output; throws diagrams_failure when it cannot. An output
  // destroyed before it is committed leaves the name as it was.
  void commit();

 private:
  void reserve(std::size_t bytes);
  void write_held();

  std::string path_;
  safe_output file_;
  std::size_t written_ = 0;
  int held_ = -1;  // the unnamed file that holds the bytes until commit()
};

}  // namespace quorlan
