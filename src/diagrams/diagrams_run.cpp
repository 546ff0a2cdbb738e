#include "diagrams/diagrams_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "database/results_reader.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/structure_model.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/draw/csv_table.h"
#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/html_page.h"
#include "diagrams/kept_to_exit.h"
#include "diagrams/output_clash.h"
#include "diagrams/output_file.h"
#include "diagrams/read/database_source.h"
#include "diagrams/read/envelope_file.h"
#include "diagrams/read/summary_pass.h"
#include "results/absolute_values_out.h"
#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

// An empty folder gives the bare name, not "/name", which would point to the root.
std::string in_folder(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder.back() == '/' ? folder : folder + "/";
  return path.append(name);
}

// The folder that holds `file`, as a prefix of names: "" for the working folder.
std::string folder_of(const std::string& file) {
  std::size_t slash = file.rfind('/');
  // The slash is kept: for a file directly under the root the result is "/", while an empty string
  // would mean the working folder.
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The folder as the user named it, or by its real name when that name says
// only where it is ("", ".", "..", "sub/."), so that the page says which folder it drew.
std::string shown_folder(const std::string& folder) {
  std::filesystem::path named = std::filesystem::path(folder.empty() ? "." : folder);
  // Normalising turns "sub/." into "sub/", whose last part is empty, so it goes on to the real
  // name, as does any name with a trailing slash.
  std::filesystem::path last = named.lexically_normal().filename();
  if (!last.empty() && last != "." && last != "..") return folder;
  // With an error code canonical reports a folder it cannot resolve instead of throwing, and the
  // name is shown as given.
  std::error_code failed;
  std::filesystem::path real = std::filesystem::canonical(named, failed);
  if (failed) return folder.empty() ? "." : folder;
  // The root has no last part and is shown as its whole path.
  return real.has_filename() ? real.filename().string() : real.string();
}

// A file named in place of a folder is a database only when it can be
// read: one that cannot is named with the system's reason, not as a
// folder that lacks its summary.
void check_readable_if_a_file(const std::string& path) {
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw file_failure(path, errno);
  ::close(fd);
}

}  // namespace

void run_diagrams(const diagrams_options& options) {
  check_readable_if_a_file(options.folder);
  bool database = !options.folder.empty() && is_results_database(options.folder);
  std::string folder = database ? folder_of(options.folder) : options.folder;
  std::string summary_path = in_folder(folder, output_name(output_slot::beam_summary));
  std::string envelope_path = in_folder(folder, output_name(output_slot::absolute_values));
  std::string page_path =
      options.page_path.empty() ? in_folder(folder, "diagrams.html") : options.page_path;
  executor jobs;
  std::vector<std::string> inputs = options.combination_files;
  if (database) {
    inputs.push_back(options.folder);
  } else {
    check_readable(summary_path);  // a missing summary is named before a missing envelope file
    inputs.insert(inputs.end(), {summary_path, envelope_path});
  }
  check_output_clashes(page_path, options.csv_path, inputs);
  // With a table, which is opened first, the grids are read first too: the
  // summary is then read as one part. Else they are read beside the summary.
  std::optional<grid_index> grids;
  if (!database && !options.csv_path.empty()) grids.emplace(read_envelopes(jobs, envelope_path));
  std::optional<output_file> csv_file;
  std::optional<csv_table> csv;
  if (!options.csv_path.empty()) {
    csv_file.emplace(options.csv_path, output_file::written::in_pieces);
    csv.emplace(*csv_file);
  }
  csv_table* table = csv ? &*csv : nullptr;
  member_table members(curve_slot_map(options.combinations.size()));
  results_overview overview;
  if (database) {
    overview = read_database(options.folder, plot_columns, table, options.combinations, &members);
  } else if (grids) {
    overview = read_summary(jobs, summary_path, *grids, plot_columns, table, 0,
                            options.combinations, &members);
  } else {
    overview = read_summary(jobs, summary_path, envelope_path, plot_columns, 0,
                            options.combinations, &members);
  }
  structure_model structure = make_structure_model(members, options.view, &jobs);
  output_file page_file(page_path);
  std::string name = database ? options.folder : shown_folder(options.folder);
  page_source source{database ? page_source::database : page_source::folder, name};
  std::string page =
      make_page(overview, source, {options.units, options.combinations, &structure, &jobs});
  page_file.write(page);
  jobs.join();
  if (csv) {
    csv->finish();
    csv_file->commit();
  }
  page_file.commit();
  leave_to_exit(page, structure, overview, members, grids);
}

}  // namespace quorlan
