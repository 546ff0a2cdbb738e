// What the page shows, gathered from the two result files in one pass over
// beam_summary.out: the counts, the largest values, the signed envelope of
// every grid with the lines that govern it, and the diagrams' curves
// reduced to their pixel columns; the load combinations are formed from the
// kept lines of their cases once the pass is done, and gathered as one more
// part.
//
// The result files do not mark the listing's load cases: the k-th pair of
// lines (end A, end B) of an element in beam_summary.out is taken as load
// case k.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/case_table.h"
#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/envelope_band.h"
#include "diagrams/compute/id_places.h"
#include "diagrams/compute/id_table.h"
#include "diagrams/compute/nice_axis.h"
#include "diagrams/compute/paged_rows.h"
#include "diagrams/compute/signed_envelope.h"
#include "diagrams/compute/superposition.h"
#include "results/absolute_values_out.h"
#include "results/force_lines.h"

namespace quorlan {

// The four drawn quantities: BM1, BM2, shear1, shear2.
inline constexpr std::size_t diagram_count = 4;

const char* quantity_name(std::size_t quantity);

// The load case or combination each curve slot draws, or 0.
std::array<std::uint32_t, curve_slots> slot_cases(const load_case_table& cases,
                                                  const curve_slot_map& slots);

// The line with the largest absolute value met so far.
struct largest_value {
  double value = 0;  // as read, with its sign
  std::int32_t element = 0;
  std::int32_t grid = 0;
  double x = 0;
  std::uint32_t load_case = 0;  // 0 while no line was read
};

struct results_overview {
  std::uint64_t force_lines = 0;
  std::size_t elements = 0;
  std::uint32_t load_cases = 0;            // of the summary
  load_case_table cases;                   // and the combinations
  std::uint64_t left_out = 0;              // values of the summary not drawn: inf, nan, too large
  std::uint64_t combination_left_out = 0;  // and of the combinations
  std::array<largest_value, diagram_count> largest{};
  std::vector<grid_envelope> grids;
  std::size_t disagreements = 0;
  nice_axis x_axis;
  std::size_t columns = 0;
  // Per quantity and curve slot; a slot without lines has no points.
  std::array<std::array<reduced_curve, curve_slots>, diagram_count> curves;
  std::array<std::uint32_t, curve_slots> slot_cases{};  // the load case of each, or 0
  // The signed envelopes of BM1 and shear1 per column.
  std::array<envelope_band, envelope_count> bands;
};

// What the gatherers do beside the reading: which load cases get a curve,
// and which have their lines kept for the combinations.
struct gather_plan {
  curve_slot_map slots;
  std::vector<std::uint32_t> kept_cases;  // sorted
};

// The grids of absolute_values.out and the x axis they span.
class grid_index {
 public:
  explicit grid_index(std::vector<envelope_line> grid_lines);

  // The first row of `grid`, when there is one: a grid's later rows get no
  // values.
  std::optional<std::size_t> row_of(std::int32_t grid) const {
    const std::uint32_t* row = first_rows_.get(grid);
    return row == nullptr ? std::nullopt : std::optional<std::size_t>(*row - 1);
  }

  std::vector<envelope_line> rows;
  nice_axis x_axis;

 private:
  id_places first_rows_;
};

// Gathers one part of beam_summary.out, line by line; parts that follow one
// another in the file are merged in file order by merge_parts(). A part
// starts at an end-A line.
class results_gatherer {
 public:
  // `part`: the part's place in the file.
  results_gatherer(const grid_index& grids, std::size_t columns, gather_plan plan = {},
                   std::size_t part = 0);
  // The part of the combinations, after the `parts` parts of the summary
  // with `file_cases` cases.
  static results_gatherer for_combinations(const grid_index& grids, std::size_t columns,
                                           gather_plan plan, std::size_t parts,
                                           std::uint32_t file_cases);

  // Takes the next line of the part; the reason it cannot, or empty.
  std::string add(const summary_line& line);
  // The same for a line whose load case is known; the elements are then
  // counted by whoever knows the cases, and given to count_new_elements().
  std::string add(const summary_line& line, std::uint32_t load_case);
  // The load case of the line add() took last.
  std::uint32_t last_load_case() const { return last_load_case_; }
  // Takes an end-A line left without its end B at the end of the part.
  void finish();
  // For lines added with their load cases: the part's elements that no part
  // before it met.
  void count_new_elements(std::size_t new_elements) { new_elements_ = new_elements; }
  // Takes the pair of combination `combination` (from 0) of an element.
  void add_combination(std::size_t combination, const element_pair& pair);

  std::uint32_t load_cases() const { return load_cases_; }
  const case_store& kept() const { return kept_; }

 private:
  friend results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts,
                                      load_case_table cases, executor* jobs,
                                      std::vector<grid_envelope> room);

  // A line with its load case and the row of its grid.
  struct numbered_line {
    const summary_line& line;
    std::uint32_t load_case;
    std::size_t grid_row;
  };
  // The same for an end-A line kept until its end B comes.
  struct pending_line {
    summary_line line;
    std::uint32_t load_case;
    std::size_t grid_row;
    numbered_line numbered() const { return {line, load_case, grid_row}; }
  };
  std::string add_numbered(const summary_line& line, std::optional<std::uint32_t> load_case);
  void take(const numbered_line& line, const summary_line* partner);
  void draw(const numbered_line& line, const summary_line* partner);
  std::optional<std::size_t> slot_of(std::uint32_t load_case) const;

  const grid_index& grids_;
  std::size_t columns_;
  gather_plan plan_;
  std::uint32_t first_combination_ = 0;  // 0 in a part of the summary
  case_store kept_;
  id_table<std::uint32_t> pairs_seen_;
  std::optional<pending_line> pending_a_;
  std::uint64_t sequence_;
  std::uint32_t last_load_case_ = 0;

  std::uint64_t force_lines_ = 0;
  std::size_t new_elements_ = 0;  // met in no part before
  std::uint32_t load_cases_ = 0;
  std::uint64_t left_out_ = 0;
  std::array<largest_value, diagram_count> largest_{};
  paged_rows<grid_extremes> extremes_;  // per row of grids_
  std::array<std::array<std::optional<column_reducer>, curve_slots>, diagram_count> reducers_;
};

// The overview's grids, made on a free thread while the summary is read:
// of 100,000 grids, making the pages and the first values on one thread
// cost more than the merge that fills them.
class grids_ahead {
 public:
  grids_ahead(executor& jobs, std::size_t rows);
  // Waits for the making.
  ~grids_ahead();
  grids_ahead(const grids_ahead&) = delete;
  grids_ahead& operator=(const grids_ahead&) = delete;

  // The grids, once made: rows of default values; throws the failure of the
  // making.
  std::vector<grid_envelope> take();

 private:
  lane& maker_;
  std::vector<grid_envelope> grids_;
};

// The overview of the whole file from its parts, in file order (the part of
// the combinations last): what one gatherer over the whole file would give.
// With `jobs`, its grids and curves are merged side by side, and the parts'
// grid extremes freed beside what follows. `room`, when it holds a default
// grid a row, becomes the overview's grids.
results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts,
                             load_case_table cases = {}, executor* jobs = nullptr,
                             std::vector<grid_envelope> room = {});

// The cases of the summary over its parts.
std::uint32_t file_load_cases(const std::vector<results_gatherer>& parts);

}  // namespace quorlan
