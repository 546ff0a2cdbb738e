// Reads a result file a line at a time, or the lines that start in a part
// of it, for readers that work on parts side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_reader.h"

namespace quorlan {

// The lines of one result file, named for messages, from the one line reader.
class line_blocks {
 public:
  static constexpr std::size_t default_block_size = line_reader::default_block_size;

  // Opens `path`; throws diagrams_failure when it cannot be opened.
  explicit line_blocks(const std::string& path, std::size_t block_size = default_block_size);
  // The lines that start in bytes [begin, end) of the file: `begin` starts a
  // line, and the last line runs on past `end` to its line feed.
  line_blocks(const std::string& path, std::uint64_t begin, std::uint64_t end,
              std::size_t block_size = default_block_size);
  ~line_blocks();
  line_blocks(const line_blocks&) = delete;
  line_blocks& operator=(const line_blocks&) = delete;

  // The next line without its line feed; false at the end of the file. The
  // view lives until the next call. Throws diagrams_failure on a read error.
  bool next(std::string_view& line);
  // The whole lines of the next block, each with its line feed (the file's
  // last line may lack one), instead of next(); false at the end. The view
  // lives until the next call, and the lines are not numbered.
  bool next_lines(std::string_view& lines);
  // The number of the line next() returned last, from 1 at the start.
  std::uint64_t line_number() const { return line_number_; }
  // Where in the file the line next() returned last begins.
  std::uint64_t line_offset() const { return line_offset_; }

 private:
  int fd_ = -1;
  bool whole_file_ = true;
  std::uint64_t end_offset_ = 0;  // where the lines to hand out stop starting
  std::uint64_t line_offset_ = 0;
  std::string path_;
  line_reader lines_;
  std::uint64_t line_number_ = 0;
};

}  // namespace quorlan
