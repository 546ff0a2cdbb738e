#include "diagrams/output_file.h"

#include <fcntl.h>

#include "diagrams/diagrams_failure.h"
#include "text/standard_output.h"

namespace quorlan {

namespace {

bool is_standard_output(const std::string& path) { return path == "-"; }

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)) {
  if (is_standard_output(path_)) return;
  if (int error = file_.open(path_)) throw file_failure(path_, error);
}

void output_file::write(std::string_view bytes) {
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
  if (is_standard_output(path_)) return;
  if (int error = file_.commit()) throw file_failure(path_, error);
}

}  // namespace quorlan
