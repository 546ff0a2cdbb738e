#include "diagrams/diagrams_run.h"

#include <memory>
#include <optional>
#include <vector>

#include "diagrams/compute/results_overview.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/draw/csv_table.h"
#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/html_page.h"
#include "diagrams/output_file.h"
#include "diagrams/read/line_blocks.h"
#include "diagrams/read/summary_pass.h"
#include "results/absolute_values_out.h"
#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

std::string in_folder(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder.back() == '/' ? folder : folder + "/";
  return path.append(name);
}

std::vector<envelope_line> read_envelopes(const std::string& path) {
  line_blocks file(path);
  std::vector<envelope_line> grids;
  std::string_view text;
  while (file.next(text)) {
    envelope_line line;
    if (!read_envelope_line(text, line)) {
      throw line_failure(path, file.line_number(), not_a_line_of(output_slot::absolute_values));
    }
    grids.push_back(line);
  }
  return grids;
}

}  // namespace

void run_diagrams(const diagrams_options& options) {
  std::string summary = in_folder(options.folder, output_name(output_slot::beam_summary));
  check_readable(summary);  // a missing summary is named before a missing envelope file
  grid_index grids(
      read_envelopes(in_folder(options.folder, output_name(output_slot::absolute_values))));
  std::optional<output_file> csv_file;
  std::optional<csv_table> csv;
  if (!options.csv_path.empty()) {
    csv_file.emplace(options.csv_path);
    csv.emplace(*csv_file);
  }
  results_overview overview = read_summary(summary, grids, plot_columns, csv ? &*csv : nullptr);
  output_file page_file(options.page_path.empty() ? in_folder(options.folder, "diagrams.html")
                                                  : options.page_path);
  page_file.write(make_page(overview, options.folder.empty() ? "." : options.folder));
  if (csv) {
    csv->finish();
    csv_file->commit();
  }
  page_file.commit();
}

}  // namespace quorlan
