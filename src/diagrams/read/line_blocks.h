// Reads a file in large blocks and hands out its lines as views into the
// block, so that reading costs little more than the read calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

class line_blocks {
 public:
  static constexpr std::size_t default_block_size = std::size_t{1} << 20;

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
  // The number of the line next() returned last, from 1 at the start.
  std::uint64_t line_number() const { return line_number_; }
  // Where in the file the line next() returned last begins.
  std::uint64_t line_offset() const { return line_offset_; }

 private:
  bool fill();
  // Reads at `offset` when the reader covers part of the file.
  long read_more(char* into, std::size_t bytes);

  int fd_ = -1;
  bool whole_file_ = true;
  std::uint64_t next_read_ = 0;      // of the next read in the file
  std::uint64_t end_offset_ = 0;     // where the lines to hand out stop starting
  std::uint64_t buffer_offset_ = 0;  // of the buffer's first byte in the file
  std::uint64_t line_offset_ = 0;
  std::string path_;
  std::size_t block_size_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::uint64_t line_number_ = 0;
};

}  // namespace quorlan
