// Every failure that ends a run. A stage says what went wrong and with
// what; the driver shows the transcript's line for it (worded with the
// transcript) and, on standard error, why, worded here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan {

struct run_failure {
  enum class kind {
    no_listing_name,
    cannot_open,    // the listing
    cannot_create,  // a result file
    cannot_make_folder,
    cannot_read,
    cannot_write,
    element_not_found,
    grid_not_found,
    out_of_memory,
  };
  kind what;
  std::string file;  // the file met, for the file kinds, as the transcript names it
  std::string path;  // the same, as standard error names it: in the folder the user gave
  int error = 0;     // the system's errno, or one of the errors below
  // For the lookups: what was sought, and the force row that sought it.
  std::int32_t id = 0;
  std::uint64_t row_offset = 0;  // in bytes from the start of the listing
  std::int32_t element_id = 0;
  char end = 'A';
};

// The error of a result file that names the listing itself.
inline constexpr int is_the_listing = -1;
// The error of a database that names one of the run's other result files.
inline constexpr int is_a_result_file = -2;
// The error of a database that names standard output, which the transcript takes.
inline constexpr int is_the_transcript = -3;

run_failure no_listing_name();
run_failure cannot_open(std::string file, int error);
// `path` names `file` in the folder the user gave.
run_failure cannot_create(std::string file, std::string path, int error);
run_failure cannot_make_folder(std::string folder, int error);
run_failure cannot_read(std::string file, int error);
run_failure cannot_write(std::string file, std::string path, int error);
run_failure element_not_found(std::int32_t id, std::uint64_t row_offset);
run_failure grid_not_found(std::int32_t id, std::uint64_t row_offset, std::int32_t element_id,
                           char end);
run_failure out_of_memory();

// Why, for standard error: "cannot open 'x.lis': No such file or directory".
// `row_line` is the listing line of a lookup's force row.
std::string explanation(const run_failure& failure, std::string_view listing_name,
                        std::uint64_t row_line);

}  // namespace quorlan
