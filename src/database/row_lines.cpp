#include "database/row_lines.h"

#include <cerrno>
#include <cstring>

namespace quorlan {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

// A NUL ends what a line says, as the passes read it.
std::string_view text_of(std::string_view line) { return line.substr(0, line.find('\0')); }

}  // namespace

row_lines::row_lines(const listing_reader& listing) : listing_(listing), buffer_(block_size) {}

std::uint64_t row_lines::line_of_row(std::uint64_t offset, load_case_tracker& cases) {
  while (buffer_offset_ + begin_ < offset) {
    std::string_view line = next_line();
    if (line.empty()) break;
    cases.see(text_of(line), line_);
    ++line_;
  }
  std::uint64_t row = line_;
  if (!next_line().empty()) ++line_;
  return row;
}

std::string_view row_lines::next_line() {
  std::size_t searched = 0;  // bytes after the position known to hold no line feed
  for (;;) {
    const char* start = buffer_.data() + begin_;
    std::size_t ahead = end_ - begin_;
    const void* feed = std::memchr(start + searched, '\n', ahead - searched);
    std::size_t length = ahead;
    if (feed != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
    } else {
      searched = ahead;
      if (fill()) continue;
      length = end_ - begin_;  // the last line, without a line feed
    }
    std::string_view line(buffer_.data() + begin_, length);
    begin_ += length;
    return line;
  }
}

// Keeps the unread bytes at the front and reads a block after them.
bool row_lines::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    buffer_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < block_size) buffer_.resize(end_ + block_size);
  long got = listing_.read_at(buffer_offset_ + end_, buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) throw listing_read_error{errno};
  end_ += static_cast<std::size_t>(got);
  return got > 0;
}

}  // namespace quorlan
