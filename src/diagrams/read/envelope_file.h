// The reading of absolute_values.out: a large file (a model of many grids)
// in parts side by side, whose lines are put together in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/read/line_parts.h"
#include "results/absolute_values_out.h"

namespace quorlan {

// The file cut into parts, which any threads read, perhaps beside other
// work, before its lines are put together.
class envelope_reading {
 public:
  // `parts` 0 cuts the file by its size and the threads of `jobs`. Throws
  // diagrams_failure when `path` cannot be looked at or opened.
  envelope_reading(const executor& jobs, const std::string& path, std::size_t parts = 0);

  std::size_t parts() const { return parts_.size(); }
  // Reads part `i`; each part once, from any thread.
  void read_part(std::size_t i);
  // Room for every line of a file of many parts, made from any thread beside
  // the reading of the parts, so that lines() puts them together without
  // waiting for fresh memory.
  void make_room();
  // Once every part was read: throws diagrams_failure at the first line, in
  // file order, that is not one of absolute_values.out, or for a file that
  // could not be read.
  void check() const;
  // Once checked: every line, in order, the parts then gone.
  std::vector<envelope_line> lines();

 private:
  struct part {
    part_outcome outcome;
    std::vector<envelope_line> lines;
  };

  std::string path_;
  std::uint64_t size_ = 0;
  bool whole_ = false;  // one part, read from the file's start to its end whatever its size
  std::vector<part> parts_;
  std::vector<envelope_line> room_;
};

// Every line of the file at `path`, in order, read by the threads of `jobs`;
// throws as envelope_reading does.
std::vector<envelope_line> read_envelopes(executor& jobs, const std::string& path,
                                          std::size_t parts = 0);

}  // namespace quorlan
