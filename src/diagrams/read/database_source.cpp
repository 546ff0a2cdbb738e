/*
 * Reads a results database in one pass over its force rows. Each accepted row goes to the
 * gatherer, then to the CSV table and the member table where these are given. Once the pass is
 * over, the combinations are worked out from the gathered part and the parts are merged into the
 * overview. A database error on the way leaves as a diagrams_failure that names the path.
 */
#include "diagrams/read/database_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/results_reader.h"
#include "diagrams/compute/combination_part.h"
#include "diagrams/compute/id_table.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/read/summary_pass.h"

namespace quorlan {

namespace {

// The database's grids as absolute_values.out would hold them.
std::vector<envelope_line> envelope_lines(results_reader& reader) {
  std::vector<envelope_line> lines;
  for (const database_grid& grid : reader.grids()) {
    lines.push_back({grid.id, grid.x, grid.bm1, grid.shear1});
  }
  return lines;
}

// Gives a row the form that a line of the result files has. The load case has no place in it and
// travels beside it as a separate argument.
summary_line summary_of(const database_force_row& row) {
  summary_line line;
  line.element = row.element;
  line.grid = row.grid;
  line.end = row.end;
  line.position = row.position;
  for (std::size_t i = 0; i < row.forces.size(); ++i) line.forces[i] = row.forces[i];
  return line;
}

}  // namespace

results_overview read_database(const std::string& path, std::size_t columns, csv_table* csv,
                               const std::vector<load_combination>& combinations,
                               member_table* members) {
  try {
    results_reader reader(path);
    std::vector<std::string> labels = reader.load_case_labels();
    // Names the cases for the CSV rows during the pass. The table that goes into the overview is
    // made further down, with the combinations in it.
    load_case_table named_cases(labels, 0, {});
    grid_index grids(envelope_lines(reader));
    // Made before the pass, because the rows are read once and the gatherer must know by then
    // which cases the combinations name.
    gather_plan plan{curve_slot_map(combinations.size()), cases_named(combinations, labels)};
    results_gatherer gatherer(grids, columns, plan);
    // Used as a set: an element with rows for three load cases is entered three times under one
    // key and counts once.
    id_table<bool> elements;
    // The first failure is stored and thrown after the pass instead of from inside the callback;
    // the rows that follow it are skipped.
    std::optional<diagrams_failure> failed;
    reader.for_each_force([&](const database_force_row& row) {
      if (failed) return;
      // Load cases count from 1: with three labels, 1 to 3 pass and 0 and 4 fail. The test is made
      // on the 64-bit value, before the cast below, which would turn 4294967297 into 1.
      if (row.load_case < 1 || row.load_case > static_cast<std::int64_t>(labels.size())) {
        failed = diagrams_failure{"'" + path + "': a force row of load case " +
                                  std::to_string(row.load_case) +
                                  ", which the load_case table does not hold"};
        return;
      }
      auto load_case = static_cast<std::uint32_t>(row.load_case);
      summary_line line = summary_of(row);
      if (line.end == element_end::a) elements[line.element] = true;
      // The gatherer goes first, so a row it refuses reaches neither the CSV table nor the
      // members.
      std::string problem = gatherer.add(line, load_case);
      if (!problem.empty()) {
        failed = diagrams_failure{"'" + path + "': " + problem};
        return;
      }
      if (csv != nullptr) csv->add(line, named_cases.label(load_case));
      if (members != nullptr) members->add(line, load_case);
    });
    if (failed) throw *failed;
    if (members != nullptr) members->sort_by_element();
    gatherer.finish();
    gatherer.count_new_elements(elements.size());
    std::vector<results_gatherer> parts;
    // Room for a second part, so that adding one does not move the first.
    parts.reserve(2);
    parts.push_back(std::move(gatherer));
    load_case_table cases =
        add_combination_part(grids, columns, plan, combinations, std::move(labels), parts,
                             combination_outputs(combinations, csv, members));
    return merge_parts(grids, parts, std::move(cases));
  } catch (const sqlite_failure& failure) {
    // A diagrams_failure thrown above passes by this handler unchanged.
    throw diagrams_failure{"'" + path + "': " + failure.message};
  }
}

}  // namespace quorlan
