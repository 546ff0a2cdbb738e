/*
 * Keeps a window of the file in one buffer and cuts lines out of it as views. The line calls
 * search the unread bytes and ask fill() for another block when they find no line feed. fill()
 * moves the unread bytes to the front and may reallocate, so views handed out earlier die with it.
 * start() must come before the first read.
 */
#include "text/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorlan {

line_reader::line_reader(std::size_t block_size)
    : block_size_(block_size == 0 ? 1 : block_size), buffer_(block_size_) {}

void line_reader::start(int fd, std::uint64_t offset, reads how) {
  fd_ = fd;
  how_ = how;
  begin_ = end_ = token_ = 0;
  buffer_offset_ = offset;
  at_end_ = false;
}

long line_reader::read_more(char* into, std::size_t bytes) {
  if (how_ == reads::in_turn) return ::read(fd_, into, bytes);
  return ::pread(fd_, into, bytes, static_cast<off_t>(read_end()));
}

bool line_reader::fill() {
  if (at_end_ || fd_ < 0) return false;
  // Keep the unread bytes, and those of a token being read, at the front.
  std::size_t done = token_ < begin_ ? token_ : begin_;
  // With token_ 880, begin_ 900 and end_ 1000, 120 bytes move down: token_ becomes 0, begin_ 20
  // and end_ 120, while buffer_offset_ grows by 880, so offset() stays the same.
  if (done > 0) {
    std::memmove(buffer_.data(), buffer_.data() + done, end_ - done);
    end_ -= done;
    begin_ -= done;
    token_ -= done;
    buffer_offset_ += done;
  }
  if (buffer_.size() - end_ < block_size_) buffer_.resize(end_ + block_size_);
  for (;;) {
    long got = read_more(buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) throw read_error{errno};
  }
}

std::size_t line_reader::buffer_line() {
  // Drops any older token, so that fill() need keep nothing before this line.
  token_ = begin_;
  std::size_t searched = 0;  // bytes after begin_ known to hold no line feed
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* feed = std::memchr(start + searched, '\n', end_ - begin_ - searched);
    if (feed != nullptr)
      return static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
    // Counted from begin_, not from the buffer's start, so it still holds after fill() moves the
    // bytes.
    searched = end_ - begin_;
    if (!fill()) return end_ - begin_;  // the last line has no line feed
  }
}

bool line_reader::next_line(std::string_view& line) {
  std::size_t length = buffer_line();
  if (length == 0) return false;
  line = std::string_view(buffer_.data() + begin_, length);
  begin_ += length;
  token_ = begin_;
  return true;
}

std::string_view line_reader::next_lines() {
  token_ = begin_;
  std::size_t searched = 0;  // bytes after begin_ known to hold no line feed
  for (;;) {
    std::string_view ahead = buffered();
    // The last feed ends the piece: "ab\ncd\nef" yields 6 bytes and leaves "ef" unread.
    if (std::size_t feed = ahead.substr(searched).rfind('\n'); feed != std::string_view::npos) {
      std::size_t whole = searched + feed + 1;
      begin_ += whole;
      token_ = begin_;
      return ahead.substr(0, whole);
    }
    searched = ahead.size();
    if (!fill()) {
      std::string_view last = buffered();  // the fill may have moved it
      begin_ = token_ = end_;
      return last;
    }
  }
}

void line_reader::seek(std::uint64_t offset) {
  // An in_turn descriptor stands at read_end(), so a move within the buffer needs no lseek; an
  // offset equal to read_end() counts as inside.
  if (offset >= buffer_offset_ && offset - buffer_offset_ <= end_) {
    begin_ = token_ = static_cast<std::size_t>(offset - buffer_offset_);
    return;
  }
  auto position = static_cast<off_t>(offset);
  if (how_ == reads::in_turn && fd_ >= 0 && ::lseek(fd_, position, SEEK_SET) != position) {
    throw read_error{errno};
  }
  start(fd_, offset, how_);
}

}  // namespace quorlan
