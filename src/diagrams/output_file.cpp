#include "diagrams/output_file.h"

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
  if (int error = file_.write(bytes)) throw file_failure(path_, error);
}

void output_file::commit() {
  if (is_standard_output(path_)) return;
  if (int error = file_.commit()) throw file_failure(path_, error);
}

}  // namespace quorlan
