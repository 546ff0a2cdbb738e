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
    : path_(path), block_size_(block_size == 0 ? 1 : block_size), buffer_(block_size_) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw file_failure(path, errno);
}

line_blocks::line_blocks(const std::string& path, std::uint64_t begin, std::uint64_t end,
                         std::size_t block_size)
    : line_blocks(path, block_size) {
  whole_file_ = false;
  next_read_ = buffer_offset_ = begin;
  end_offset_ = end;
}

line_blocks::~line_blocks() { ::close(fd_); }

long line_blocks::read_more(char* into, std::size_t bytes) {
  if (whole_file_) return ::read(fd_, into, bytes);
  return ::pread(fd_, into, bytes, static_cast<off_t>(next_read_));
}

bool line_blocks::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    buffer_offset_ += begin_;
    begin_ = 0;
  }
  // A line longer than the buffer makes it grow.
  if (buffer_.size() - end_ < block_size_) buffer_.resize(end_ + block_size_);
  for (;;) {
    long got = read_more(buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      next_read_ += static_cast<std::uint64_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) throw file_failure(path_, errno);
  }
}

bool line_blocks::next(std::string_view& line) {
  if (!whole_file_ && buffer_offset_ + begin_ >= end_offset_) return false;
  line_offset_ = buffer_offset_ + begin_;
  std::size_t searched = begin_;
  for (;;) {
    const void* feed = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (feed != nullptr) {
      std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data());
      line = {buffer_.data() + begin_, stop - begin_};
      begin_ = stop + 1;
      ++line_number_;
      return true;
    }
    searched = end_ - begin_;
    if (!fill()) break;
  }
  if (begin_ == end_) return false;
  // The last line has no line feed.
  line = {buffer_.data() + begin_, end_ - begin_};
  begin_ = end_;
  ++line_number_;
  return true;
}

}  // namespace quorlan
