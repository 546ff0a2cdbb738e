#include "diagrams/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "diagrams/diagrams_failure.h"
#include "text/standard_output.h"
#include "text/temporary_file.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

bool is_standard_output(const std::string& path) { return path == "-"; }

// The table is held in TMPDIR: its failure there is told as the folder's.
diagrams_failure holding_failure(int error) {
  return {"cannot hold the table in " + temporary_folder() + ": " + std::strerror(error)};
}

}  // namespace

output_file::output_file(std::string path, written how) : path_(std::move(path)) {
  if (!is_standard_output(path_)) {
    if (int error = file_.open(path_)) throw file_failure(path_, error);
  }
  if (how == written::in_pieces && (is_standard_output(path_) || file_.in_place())) {
    held_ = unnamed_temporary_file();
    if (held_ < 0) throw holding_failure(errno);
  }
}

output_file::~output_file() {
  if (held_ >= 0) ::close(held_);
}

void output_file::write(std::string_view bytes) {
  if (held_ >= 0) {
    if (int error = write_all(held_, bytes.data(), bytes.size())) throw holding_failure(error);
    return;
  }
  // A failed write of standard output is told, with its reason, when the program ends.
  if (is_standard_output(path_)) return write_standard_output(bytes);
  if (!file_.in_place()) reserve(bytes.size());
  if (int error = file_.write(bytes)) throw file_failure(path_, error);
  written_ += bytes.size();
}

// A file with blocks of its own when renamed over another is not written out
// at once, as ext4 does with a file whose blocks are yet to be found, while
// the program waits. Where blocks cannot be reserved the write finds them.
void output_file::reserve(std::size_t bytes) {
  ::fallocate(file_.fd(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(written_),
              static_cast<off_t>(bytes));
}

void output_file::commit() {
  if (held_ >= 0) write_held();
  if (is_standard_output(path_)) return;
  if (int error = file_.commit()) throw file_failure(path_, error);
}

void output_file::write_held() {
  if (::lseek(held_, 0, SEEK_SET) != 0) throw holding_failure(errno);
  if (!is_standard_output(path_)) {
    if (int error = copy_to_end(held_, file_.fd())) throw file_failure(path_, error);
    return;
  }
  std::vector<char> block(std::size_t{1} << 20);
  ssize_t got;
  while ((got = ::read(held_, block.data(), block.size())) > 0) {
    write_standard_output({block.data(), static_cast<std::size_t>(got)});
  }
  if (got < 0) throw holding_failure(errno);
}

}  // namespace quorlan
