#include "database/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "run_failure.h"

namespace quorlan {

namespace {

// ".NAME.PID-N.tmp" beside NAME: hidden, and its own to each process.
std::string temporary_name(const std::string& path, unsigned attempt) {
  std::size_t slash = path.rfind('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}

}  // namespace

whole_file::whole_file(std::string path) : path_(std::move(path)) {
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = temporary_name(path_, attempt);
    // The mode a new file of the user's gets.
    int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    if (errno != EEXIST) {
      int error = errno;
      temporary_.clear();
      throw cannot_create(path_, path_, error);
    }
  }
}

whole_file::~whole_file() {
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void whole_file::commit() {
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) throw cannot_write(path_, path_, errno);
  committed_ = true;
}

}  // namespace quorlan
