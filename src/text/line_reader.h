// Reads a file in large blocks and hands out its lines as views into the
// block, so that no line is copied and reading costs little more than the
// read calls. The one splitting of blocks into lines for both programs: the
// listing, the title scan beside it and quorlan-diagrams' result files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorlan {

// Thrown when the file cannot be read on: the errno met.
struct read_error {
  int error;
};

class line_reader {
 public:
  static constexpr std::size_t default_block_size = std::size_t{1} << 20;

  // Reads in blocks of `block_size`; a line longer than that makes the block grow.
  explicit line_reader(std::size_t block_size = default_block_size);

  // How the file is read: on from the descriptor's own position, or at
  // offsets that each read names (pread), which leaves the position alone,
  // so that a reader on another thread may share the descriptor.
  enum class reads { in_turn, at_offsets };
  // Reads `fd` from `offset` on (for in_turn, the descriptor's position),
  // which starts a line. The descriptor stays the caller's.
  void start(int fd, std::uint64_t offset, reads how);

  // The next line with its line feed, if it has one; false at the end of
  // the file. The view lives until the next read.
  bool next_line(std::string_view& line);
  // Reads on, and every whole line found after the position, which it
  // passes: at the end of the file its last line counts as whole. Empty at
  // the end.
  std::string_view next_lines();

  // Makes the whole current line lie in the buffer; returns its length with
  // its line feed (0 at the end), without passing it.
  std::size_t buffer_line();
  // What the buffer holds from the position on, without reading more.
  std::string_view buffered() const { return {buffer_.data() + begin_, end_ - begin_}; }
  void skip(std::size_t bytes) { begin_ += bytes; }
  // Reads another block after what the buffer holds; false at the end.
  bool fill();
  // The position, in bytes from the start of the file.
  std::uint64_t offset() const { return buffer_offset_ + begin_; }
  // Where what the buffer holds ends in the file.
  std::uint64_t read_end() const { return buffer_offset_ + end_; }

  // A token: the bytes from start_token() to the position, kept in the
  // buffer while they are read (a number across a block's end).
  void start_token() { token_ = begin_; }
  std::string_view token() const { return {buffer_.data() + token_, begin_ - token_}; }

  // To `offset` bytes from the start of the file, which begins a line,
  // without a read when the buffer holds it.
  void seek(std::uint64_t offset);

 private:
  long read_more(char* into, std::size_t bytes);

  int fd_ = -1;
  reads how_ = reads::in_turn;
  std::size_t block_size_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t token_ = 0;
  std::uint64_t buffer_offset_ = 0;  // of the buffer's first byte in the file
  bool at_end_ = false;
};

}  // namespace quorlan
