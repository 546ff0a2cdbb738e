// Reads the listing a line at a time, as views into large blocks
// (line_reader), with the rules of the listing's lines; the same reader
// serves the formatted reads that run across lines (the scan.h source
// interface).
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/file_identity.h"
#include "text/line_reader.h"
#include "text/scan.h"

namespace quorlan {

// True when `name` exists in the folder open at `folder` and is the file `listing`.
bool names_file(const std::string& name, const file_identity& listing, int folder = AT_FDCWD);

class listing_reader {
 public:
  static constexpr std::size_t default_block_size = line_reader::default_block_size;

  explicit listing_reader(std::size_t block_size = default_block_size);
  ~listing_reader();
  listing_reader(const listing_reader&) = delete;
  listing_reader& operator=(const listing_reader&) = delete;

  // Opens `path`; false when it cannot be read as a file from its start
  // again (missing, unreadable, a directory, a pipe). open_error() then says why.
  bool open(const std::string& path);
  // Reads `input` (a pipe, a terminal) to its end into a file without a
  // name, and opens that, so that every pass can read it from its start.
  bool open_copy_of(int input);
  bool is_open() const { return fd_ >= 0; }
  int open_error() const { return open_error_; }
  const file_identity& identity() const { return identity_; }

  // The next line with its line feed, if it has one. A NUL ends the line's
  // text, as the C library's string functions see it, but not the line.
  // False at the end of the listing. The view lives until the next read.
  // Throws read_error when the listing cannot be read on.
  bool read_line(std::string_view& line);
  // Reads lines up to and including the next one whose text holds `text`,
  // which it returns as read_line() does; false when no line is left that
  // holds it. Skipped lines are never looked at one by one.
  bool read_line_holding(std::string_view text, std::string_view& line);

  // The rest of the current line, NUL bytes and all, without reading it.
  std::string_view peek_line();
  void skip(std::size_t bytes) { lines_.skip(bytes); }
  // What the buffer holds from the current position on, without reading more.
  std::string_view buffered() const { return lines_.buffered(); }
  // Reads more when the buffer holds fewer than `bytes` from the current
  // position on, so that work on what lies ahead covers large pieces.
  std::string_view buffer_ahead(std::size_t bytes);
  // The current position, in bytes from the start of the listing.
  std::uint64_t offset() const { return lines_.offset(); }

  // Character access for formatted reads on the stream.
  int peek() {
    std::string_view ahead = lines_.buffered();
    if (ahead.empty() && !fill()) return end_of_input;
    return static_cast<unsigned char>(lines_.buffered().front());
  }
  void advance() { lines_.skip(1); }
  void start_token() { lines_.start_token(); }
  std::string_view token() const { return lines_.token(); }

  // Back to the first line.
  void rewind();
  // To `offset` bytes from the start of the listing, which begins a line.
  void seek(std::uint64_t offset);
  // A reader of its own over the listing from `offset` (a line start), for
  // another thread: it reads at offsets and leaves this reader's position alone.
  line_reader reader_at(std::uint64_t offset) const;
  // How far the reading has come, in bytes, for a progress meter: the end
  // of what was read last, kept over a rewind until the next pass reads.
  std::uint64_t reached() const { return reached_; }
  // Called on the reading thread after every block read, where a progress
  // meter looks at the clock.
  void on_block_read(std::function<void()> call) { block_read_ = std::move(call); }
  std::uint64_t size() const { return size_; }

 private:
  // Takes `fd` as the listing when it can be read from its start again.
  bool adopt(int fd);
  bool fill();
  void note_reached() { reached_ = lines_.read_end(); }

  int fd_ = -1;
  file_identity identity_;
  line_reader lines_;
  int open_error_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t reached_ = 0;
  std::function<void()> block_read_;
};

// The number of the line (from 1) that starts at `offset`.
std::uint64_t line_number_at(const listing_reader& listing, std::uint64_t offset);

}  // namespace quorlan
