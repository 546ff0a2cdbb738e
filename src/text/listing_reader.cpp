#include "text/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run_failure.h"
#include "text/line_search.h"

namespace quorlan {

bool names_file(const std::string& name, const file_identity& listing) {
  struct stat info;
  if (!listing.known || ::stat(name.c_str(), &info) != 0) return false;
  return info.st_dev == listing.device && info.st_ino == listing.inode;
}

listing_reader::listing_reader(std::size_t block_size)
    : block_size_(block_size == 0 ? 1 : block_size), buffer_(block_size_) {}

listing_reader::~listing_reader() {
  if (fd_ >= 0) ::close(fd_);
}

bool listing_reader::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Four passes read the listing from its start, so it must be a file that
  // can be read again; a directory opens but cannot be read at all.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  identity_ = {info.st_dev, info.st_ino, true};
  return true;
}

bool listing_reader::fill() {
  if (at_end_ || fd_ < 0) return false;
  // Keep the unread bytes, and those of a number being read, at the front.
  std::size_t done = token_ < begin_ ? token_ : begin_;
  if (done > 0) {
    std::memmove(buffer_.data(), buffer_.data() + done, end_ - done);
    end_ -= done;
    begin_ -= done;
    token_ -= done < token_ ? done : token_;
    buffer_offset_ += done;
  }
  if (buffer_.size() - end_ < block_size_) buffer_.resize(end_ + block_size_);
  for (;;) {
    ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) throw cannot_read(path_);
  }
}

std::string_view listing_reader::buffer_ahead(std::size_t bytes) {
  token_ = begin_;
  while (end_ - begin_ < bytes && fill()) {
  }
  return buffered();
}

std::size_t listing_reader::buffer_line() {
  token_ = begin_;
  std::size_t searched = 0;  // bytes after begin_ known to hold no line feed
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* feed = std::memchr(start + searched, '\n', end_ - begin_ - searched);
    if (feed != nullptr)
      return static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
    searched = end_ - begin_;
    if (!fill()) return end_ - begin_;  // the last line has no line feed
  }
}

bool listing_reader::read_line(std::string_view& line) {
  std::size_t length = buffer_line();
  if (length == 0) return false;
  const char* start = buffer_.data() + begin_;
  begin_ += length;
  token_ = begin_;
  const void* nul = std::memchr(start, '\0', length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  line = std::string_view(start, length);
  return true;
}

std::string_view listing_reader::peek_line() {
  std::size_t length = buffer_line();
  return std::string_view(buffer_.data() + begin_, length);
}

void listing_reader::rewind() { seek(0); }

void listing_reader::seek(std::uint64_t offset) {
  // Within what the buffer holds, nothing need be read again.
  if (offset >= buffer_offset_ && offset - buffer_offset_ <= end_) {
    begin_ = token_ = static_cast<std::size_t>(offset - buffer_offset_);
    return;
  }
  begin_ = end_ = token_ = 0;
  buffer_offset_ = offset;
  at_end_ = false;
  auto position = static_cast<off_t>(offset);
  if (fd_ >= 0 && ::lseek(fd_, position, SEEK_SET) != position) {
    throw cannot_read(path_);
  }
}

long listing_reader::read_at(std::uint64_t offset, char* into, std::size_t bytes) const {
  for (;;) {
    ssize_t got = ::pread(fd_, into, bytes, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool listing_reader::read_line_holding(std::string_view text, std::string_view& line) {
  const line_search search(text);
  for (;;) {
    std::string_view ahead = buffered();
    if (std::size_t start = search.next_line(ahead); start != std::string_view::npos) {
      // Skip to the line that holds it; a NUL before it hides it.
      skip(start);
      if (!read_line(line)) return false;
      if (line.find(text) != std::string_view::npos) return true;
      continue;
    }
    // Only the last line, which may still be cut short, is kept for the next search.
    std::size_t feed = ahead.rfind('\n');
    if (feed != std::string_view::npos) skip(feed + 1);
    token_ = begin_;
    if (!fill()) {
      skip(end_ - begin_);
      return false;
    }
  }
}

}  // namespace quorlan
