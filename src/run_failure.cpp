/*
 * Builds the records of failures that end a run and words them for standard error. Each maker
 * fills the aggregate by position, so its initializers must follow the order of the fields in
 * run_failure. File kinds carry a path and an error, lookup kinds the ids and a row offset. The
 * explanation switches on the kind and reads only what that kind's maker set; it takes the row's
 * line number from its caller, since the record holds only the byte offset.
 */
#include "run_failure.h"

#include <cstring>

namespace quorlan {

run_failure no_listing_name() { return {run_failure::kind::no_listing_name, {}, {}}; }

namespace {

// A file named by the path it was opened by.
run_failure file_failure(run_failure::kind what, std::string file, int error) {
  // Copied before the return moves from file, which would otherwise leave nothing dependable to
  // copy.
  std::string path = file;
  return {what, std::move(file), std::move(path), error};
}

// The negative codes are quorlan's own and must be matched before strerror, which knows only the
// system's errno values.
std::string reason(int error) {
  if (error == is_the_listing) return "it is the listing being read";
  if (error == is_a_result_file) return "it is one of the run's result files";
  if (error == is_the_transcript) return "it is standard output, where the transcript goes";
  return std::strerror(error);
}

std::string quoted_with_reason(std::string_view what, const run_failure& failure) {
  return std::string(what) + " '" + failure.path + "': " + reason(failure.error);
}

}  // namespace

run_failure cannot_open(std::string file, int error) {
  return file_failure(run_failure::kind::cannot_open, std::move(file), error);
}

run_failure cannot_create(std::string file, std::string path, int error) {
  return {run_failure::kind::cannot_create, std::move(file), std::move(path), error};
}

run_failure cannot_make_folder(std::string folder, int error) {
  return file_failure(run_failure::kind::cannot_make_folder, std::move(folder), error);
}

run_failure cannot_read(std::string file, int error) {
  return file_failure(run_failure::kind::cannot_read, std::move(file), error);
}

run_failure cannot_write(std::string file, std::string path, int error) {
  return {run_failure::kind::cannot_write, std::move(file), std::move(path), error};
}

run_failure element_not_found(std::int32_t id, std::uint64_t row_offset) {
  // The 0 fills error, which a lookup does not use, so that id and row_offset land in their own
  // fields.
  return {run_failure::kind::element_not_found, {}, {}, 0, id, row_offset};
}

run_failure grid_not_found(std::int32_t id, std::uint64_t row_offset, std::int32_t element_id,
                           char end) {
  return {run_failure::kind::grid_not_found, {}, {}, 0, id, row_offset, element_id, end};
}

run_failure out_of_memory() { return {run_failure::kind::out_of_memory, {}, {}}; }

std::string explanation(const run_failure& failure, std::string_view listing_name,
                        std::uint64_t row_line) {
  std::string where = " (" + std::string(listing_name) + ", line " + std::to_string(row_line);
  switch (failure.what) {
    case run_failure::kind::no_listing_name:
      return "no listing name given";
    case run_failure::kind::cannot_open:
      return quoted_with_reason("cannot open", failure);
    case run_failure::kind::cannot_create:
      return quoted_with_reason("cannot create", failure);
    case run_failure::kind::cannot_make_folder:
      return quoted_with_reason("cannot create directory", failure);
    case run_failure::kind::cannot_read:
      return quoted_with_reason("cannot read", failure);
    case run_failure::kind::cannot_write:
      return quoted_with_reason("cannot write", failure);
    case run_failure::kind::element_not_found:
      return "element " + std::to_string(failure.id) + " not found" + where + ")";
    case run_failure::kind::grid_not_found:
      return "grid " + std::to_string(failure.id) + " not found" + where + ", element " +
             std::to_string(failure.element_id) + " end " + failure.end + ")";
    case run_failure::kind::out_of_memory:
      return "out of memory";
  }
  // Every enumerator returns above, so only a value outside the enumeration gets here and yields
  // an empty text.
  return {};
}

}  // namespace quorlan
