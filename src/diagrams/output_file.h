// A page or table that quorlan-diagrams writes: "-" is standard output,
// any other name a safe_output, so that a failed run leaves no half-written
// file and a device or FIFO named is written, not replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/safe_output.h"

namespace quorlan {

class output_file {
 public:
  // Opens the output; throws diagrams_failure when it cannot.
  explicit output_file(std::string path);
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Throws diagrams_failure when the bytes cannot be written.
  void write(std::string_view bytes);
  // Completes the output; throws diagrams_failure when it cannot. An output
  // destroyed before it is committed leaves the name as it was.
  void commit();

 private:
  void reserve(std::size_t bytes);

  std::string path_;
  safe_output file_;
  std::size_t written_ = 0;
};

}  // namespace quorlan
