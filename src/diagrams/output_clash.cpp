/*
 * Decides whether two names lead to one file by comparing their stat records, so that links and
 * other spellings of a path count as the same file. check_output_clashes() first holds the table
 * and the page against each input, then against each other, and throws at the first match. Nothing
 * is opened or created here.
 */
#include "diagrams/output_clash.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "diagrams/diagrams_failure.h"
#include "text/file_identity.h"
#include "text/resolved_path.h"
#include "text/standard_output.h"

namespace quorlan {

namespace {

bool names_a_file(const std::string& path) { return !path.empty() && path != "-"; }

// Follows links to their target. Any failure of stat(), not just a missing file, gives nothing, so
// a file in a folder that cannot be searched counts as not there.
std::optional<struct stat> file_at(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// A device other than a terminal may take both outputs, which it does not keep.
bool one_output_file(const std::string& page, const std::string& csv) {
  std::optional<struct stat> page_file = file_at(page);
  std::optional<struct stat> csv_file = file_at(csv);
  if (page_file && csv_file) {
    return file_identity::of(*page_file).is(*csv_file) && keeps_a_stream(*page_file, page);
  }
  if (page_file || csv_file) return false;
  // Neither exists yet, so there is no identity to compare and the resolved names stand in for it.
  // Without the first test, two names that cannot be resolved would compare equal, as two empty
  // optionals do.
  std::optional<std::filesystem::path> page_path = resolved_path(page);
  return page_path && page_path == resolved_path(csv);
}

void check_spares_inputs(const std::string& output, const std::vector<std::string>& inputs) {
  std::optional<struct stat> written = file_at(output);
  if (!written) return;
  for (const std::string& input : inputs) {
    std::optional<struct stat> read = file_at(input);
    if (read && file_identity::of(*written).is(*read)) {
      throw diagrams_failure{"cannot write '" + output + "': it is a file being read"};
    }
  }
}

}  // namespace

void check_output_clashes(const std::string& page, const std::string& csv,
                          const std::vector<std::string>& inputs) {
  // The table comes first, so when both outputs lead to inputs the message names the table.
  for (const std::string* output : {&csv, &page}) {
    if (names_a_file(*output)) check_spares_inputs(*output, inputs);
  }
  bool one_file = names_a_file(page) && names_a_file(csv) && one_output_file(page, csv);
  // "-" and /dev/stdout are one stream, as "-" twice is.
  auto standard = [](const std::string& path) {
    return path == "-" || (names_a_file(path) && leads_to_standard_output(path));
  };
  if (one_file || (standard(page) && standard(csv))) {
    // Names the output that is not "-" when there is one: a page of /dev/stdout with a table of
    // "-" is told as '/dev/stdout'.
    const std::string& named = csv == "-" ? page : csv;
    throw diagrams_failure{"the page and the CSV table cannot both go to '" + named + "'"};
  }
}

}  // namespace quorlan
