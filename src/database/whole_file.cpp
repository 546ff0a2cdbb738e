#include "database/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "run_failure.h"
#include "text/temporary_file.h"
#include "text/temporary_names.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

// A new empty file in TMPDIR (else /tmp), for a database that cannot be
// built where it goes; its name, or empty with errno set. `handle`: its
// name's, remembered for a signal that ends the program.
std::string spool_file(int& handle) {
  std::string name = temporary_folder() + "/quorlan-database-XXXXXX";
  int fd = make_remembered_temporary(name, O_CLOEXEC, handle);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

// Writes the whole of the file `from` into `to`; 0 or the errno.
int copy_file(const std::string& from, int to) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = copy_to_end(fd, to);
  ::close(fd);
  return error;
}

}  // namespace

whole_file::whole_file(std::string path) : path_(std::move(path)) {
  if (int error = output_.open(path_)) throw cannot_create(path_, path_, error);
  if (!output_.in_place()) {
    temporary_ = output_.writing_path();
    return;
  }
  temporary_ = spool_file(spool_);
  if (temporary_.empty()) throw cannot_create(path_, path_, errno);
}

whole_file::~whole_file() {
  if (output_.in_place() && !temporary_.empty()) ::unlink(temporary_.c_str());
  forget_temporary(spool_);
}

void whole_file::commit() {
  int error = output_.in_place() ? copy_file(temporary_, output_.fd()) : 0;
  if (error == 0) error = output_.commit();
  if (error != 0) throw cannot_write(path_, path_, error);
}

}  // namespace quorlan
