#include "diagrams/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "diagrams/diagrams_failure.h"
#include "text/standard_output.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

bool is_standard_output(const std::string& path) { return path == "-"; }

// The permissions a new file gets from the process's umask.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)) {
  if (is_standard_output(path_)) return;
  std::size_t slash = path_.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temporary_ = folder + "." + name + ".XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) throw file_failure(path_, errno);
  ::fchmod(fd_, new_file_mode());
}

output_file::~output_file() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temporary_.c_str());
}

void output_file::write(std::string_view bytes) {
  if (is_standard_output(path_)) {
    write_standard_output(bytes);
    return;
  }
  if (int error = write_all(fd_, bytes.data(), bytes.size())) throw file_failure(path_, error);
}

void output_file::commit() {
  if (is_standard_output(path_)) return;
  int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary_.c_str());
    throw file_failure(path_, error);
  }
}

}  // namespace quorlan
