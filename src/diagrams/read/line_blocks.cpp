/*
 * Hands out a file's lines, singly or in blocks, from one line_reader over a descriptor held until
 * destruction. A range is judged by where lines start, so one that straddles the end comes out
 * whole and the range that begins there skips it. Read errors leave as diagrams_failure with the
 * path.
 */
#include "diagrams/read/line_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "diagrams/diagrams_failure.h"

namespace quorlan {

diagrams_failure file_failure(const std::string& path, int error) {
  return {"'" + path + "': " + std::strerror(error)};
}

diagrams_failure line_failure(const std::string& path, std::uint64_t line,
                              const std::string& reason) {
  return {path + ":" + std::to_string(line) + ": " + reason};
}

line_blocks::line_blocks(const std::string& path, std::size_t block_size)
    : path_(path), lines_(block_size) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw file_failure(path, errno);
  lines_.start(fd_, 0, line_reader::reads::in_turn);
}

line_blocks::line_blocks(const std::string& path, std::uint64_t begin, std::uint64_t end,
                         std::size_t block_size)
    : line_blocks(path, block_size) {
  // The delegated constructor has started the reader at byte 0 for the whole file; the start below
  // moves it to `begin`.
  whole_file_ = false;
  end_offset_ = end;
  lines_.start(fd_, begin, line_reader::reads::at_offsets);
}

line_blocks::~line_blocks() { ::close(fd_); }

bool line_blocks::next(std::string_view& line) {
  if (!whole_file_ && lines_.offset() >= end_offset_) return false;
  // Taken before the read, which moves the offset past this line.
  line_offset_ = lines_.offset();
  try {
    if (!lines_.next_line(line)) return false;
  } catch (const read_error& failed) {
    throw file_failure(path_, failed.error);
  }
  if (line.ends_with('\n')) line.remove_suffix(1);
  ++line_number_;
  return true;
}

bool line_blocks::next_lines(std::string_view& lines) {
  const std::uint64_t start = lines_.offset();
  if (!whole_file_ && start >= end_offset_) return false;
  try {
    lines = lines_.next_lines();
  } catch (const read_error& failed) {
    throw file_failure(path_, failed.error);
  }
  if (!whole_file_ && start + lines.size() > end_offset_) {
    // Up to the line that holds the byte before the end, as next() stops.
    std::size_t feed = lines.find('\n', static_cast<std::size_t>(end_offset_ - start - 1));
    if (feed != std::string_view::npos) lines = lines.substr(0, feed + 1);
  }
  return !lines.empty();
}

}  // namespace quorlan
