/*
 * Gathers text in memory and passes it on in blocks, through write_all on the calling thread or to
 * a background writer when one is set. A descriptor comes first, from create() or attach(), and
 * finish() comes last, merging the errors of both routes into one result. Only a descriptor from
 * create() is closed here.
 */
#include "text/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/write_all.h"

namespace quorlan {

out_file::~out_file() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

int out_file::create(const output_folder& folder, const std::string& name) {
  name_ = name;
  path_ = folder.path_of(name);
  fd_ = ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  owns_fd_ = true;
  buffer_.reserve(flush_size);
  return 0;
}

void out_file::attach(int fd, const std::string& name) {
  name_ = path_ = name;
  fd_ = fd;
  owns_fd_ = false;
}

void out_file::flush() {
  if (buffer_.empty()) return;
  // After a failure the file is lost anyway; stop spending writes on it.
  if (writer_ != nullptr && fd_ >= 0 && error_ == 0) {
    writer_->write(fd_, std::move(buffer_), background_failure_);
    buffer_ = writer_->take_buffer();
    buffer_.reserve(flush_size);
    return;
  }
  if (discarding_) {
    buffer_.clear();
    return;
  }
  // Without a descriptor or discard() the text fails as EBADF; once an error is set, later blocks
  // are dropped.
  if (error_ == 0) error_ = fd_ < 0 ? EBADF : write_all(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

void out_file::append_borrowed(std::string_view piece, std::function<void()> done) {
  if (writer_ == nullptr || fd_ < 0 || error_ != 0) {
    buffer_.append(piece);
    done();
    flush_if_full();
    return;
  }
  // Text still in the buffer must be handed over first, or the piece would overtake it.
  flush();
  writer_->write_borrowed(fd_, piece, background_failure_, std::move(done));
}

bool out_file::is_regular_file() const {
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

void out_file::empty_again() {
  buffer_.clear();
  if (writer_ != nullptr) writer_->wait_idle();
  background_failure_ = {};
  error_ = fd_ >= 0 && ::ftruncate(fd_, 0) != 0 ? errno : 0;
}

bool out_file::finish() {
  flush();
  if (writer_ != nullptr) {
    // Until the writer is idle it may still use fd_ and record a failure, so reading the error and
    // closing both wait.
    writer_->wait_idle();
    if (error_ == 0) error_ = background_failure_.error;
  }
  if (owns_fd_ && fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  return error_ == 0;
}

}  // namespace quorlan
