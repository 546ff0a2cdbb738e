#include "text/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/line_search.h"

namespace quorlan {

bool names_file(const std::string& name, const file_identity& listing, int folder) {
  struct stat info;
  if (!listing.known || ::fstatat(folder, name.c_str(), &info, 0) != 0) return false;
  return info.st_dev == listing.device && info.st_ino == listing.inode;
}

listing_reader::listing_reader(std::size_t block_size)
    : block_size_(block_size == 0 ? 1 : block_size), buffer_(block_size_) {}

listing_reader::~listing_reader() {
  if (fd_ >= 0) ::close(fd_);
}

bool listing_reader::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    open_error_ = errno;
    return false;
  }
  // Four passes read the listing from its start, so it must be a file that
  // can be read again (not a pipe); a directory opens but cannot be read at all.
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    open_error_ = errno;
  } else if (S_ISDIR(info.st_mode)) {
    open_error_ = EISDIR;
  } else if (::lseek(fd, 0, SEEK_SET) != 0) {
    open_error_ = errno;
  }
  if (open_error_ != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  identity_ = {info.st_dev, info.st_ino, true};
  size_ = static_cast<std::uint64_t>(info.st_size);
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
      reached_.store(buffer_offset_ + end_, std::memory_order_relaxed);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) throw listing_read_error{errno};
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
    throw listing_read_error{errno};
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

std::uint64_t line_number_at(const listing_reader& listing, std::uint64_t offset) {
  std::vector<char> block(listing_reader::default_block_size);
  std::uint64_t line = 1;
  for (std::uint64_t at = 0; at < offset;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), offset - at));
    long got = listing.read_at(at, block.data(), want);
    if (got <= 0) break;
    line += static_cast<std::uint64_t>(std::count(block.data(), block.data() + got, '\n'));
    at += static_cast<std::uint64_t>(got);
  }
  return line;
}

}  // namespace quorlan
