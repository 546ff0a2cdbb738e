#include "text/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "text/line_search.h"
#include "text/temporary_file.h"
#include "text/write_all.h"

namespace quorlan {

bool names_file(const std::string& name, const file_identity& listing, int folder) {
  struct stat info;
  return listing.known && ::fstatat(folder, name.c_str(), &info, 0) == 0 && listing.is(info);
}

listing_reader::listing_reader(std::size_t block_size) : lines_(block_size) {}

listing_reader::~listing_reader() {
  if (fd_ >= 0) ::close(fd_);
}

bool listing_reader::open(const std::string& path) {
  // A named pipe would hold the open until something wrote to it; opened
  // at once, it is refused as every file that cannot be read again is.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    open_error_ = errno;
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return adopt(fd);
}

bool listing_reader::open_copy_of(int input) {
  int fd = unnamed_temporary_file();
  if (fd < 0) {
    open_error_ = errno;
    return false;
  }
  open_error_ = copy_to_end(input, fd);
  if (open_error_ != 0) {
    ::close(fd);
    return false;
  }
  return adopt(fd);
}

bool listing_reader::adopt(int fd) {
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
  identity_ = file_identity::of(info);
  size_ = static_cast<std::uint64_t>(info.st_size);
  lines_.start(fd_, 0, line_reader::reads::in_turn);
  return true;
}

bool listing_reader::fill() {
  bool more = lines_.fill();
  if (!more) return false;
  note_reached();
  if (block_read_) block_read_();
  return true;
}

std::string_view listing_reader::buffer_ahead(std::size_t bytes) {
  lines_.start_token();
  while (lines_.buffered().size() < bytes && fill()) {
  }
  return buffered();
}

bool listing_reader::read_line(std::string_view& line) {
  bool more = lines_.next_line(line);
  note_reached();
  if (!more) return false;
  // A NUL ends what the line says, as the C library's string functions see it.
  const void* nul = std::memchr(line.data(), '\0', line.size());
  if (nul != nullptr)
    line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
  return true;
}

std::string_view listing_reader::peek_line() {
  std::size_t length = lines_.buffer_line();
  note_reached();
  return lines_.buffered().substr(0, length);
}

void listing_reader::rewind() { seek(0); }

void listing_reader::seek(std::uint64_t offset) { lines_.seek(offset); }

line_reader listing_reader::reader_at(std::uint64_t offset) const {
  line_reader reader;
  reader.start(fd_, offset, line_reader::reads::at_offsets);
  return reader;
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
    lines_.start_token();
    if (!fill()) {
      skip(buffered().size());
      return false;
    }
  }
}

std::uint64_t line_number_at(const listing_reader& listing, std::uint64_t offset) {
  line_reader reader = listing.reader_at(0);
  std::uint64_t line = 1;
  try {
    while (reader.offset() < offset) {
      std::uint64_t start = reader.offset();
      std::string_view lines = reader.next_lines();
      if (lines.empty()) break;
      lines = lines.substr(
          0, static_cast<std::size_t>(std::min<std::uint64_t>(lines.size(), offset - start)));
      line += static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
    }
  } catch (const read_error&) {
    // The number of the lines read so far is the best there is.
  }
  return line;
}

}  // namespace quorlan
