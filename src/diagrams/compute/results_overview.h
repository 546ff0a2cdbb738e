// What the page shows, gathered from the two result files in one pass over
// beam_summary.out: the counts, the largest values, the envelope of every
// grid with the line that governs it, and the diagrams' curves reduced to
// their pixel columns.
//
// The result files do not mark the listing's load cases: the k-th pair of
// lines (end A, end B) of an element in beam_summary.out is taken as load
// case k.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagrams/compute/column_reducer.h"
#include "diagrams/compute/id_table.h"
#include "diagrams/compute/nice_axis.h"
#include "results/absolute_values_out.h"
#include "results/force_lines.h"

namespace quorlan {

// The four drawn quantities: BM1, BM2, shear1, shear2.
inline constexpr std::size_t diagram_count = 4;
// Load cases 1 to 10 have a curve and a colour each; the cases after them
// share one curve in a calm colour, so that the page stays small.
inline constexpr std::uint32_t own_curves = 10;
inline constexpr std::size_t curve_slots = own_curves + 1;

const char* quantity_name(std::size_t quantity);

// The line with the largest absolute value met so far.
struct largest_value {
  double value = 0;  // as read, with its sign
  std::int32_t element = 0;
  std::int32_t grid = 0;
  double x = 0;
  std::uint32_t load_case = 0;  // 0 while no line was read
};

// The largest |value| at a grid, raised only by a strictly larger one as
// quorlan raises it; load_case 0 when no line raised it.
struct governing_line {
  double value = 0;
  std::int32_t element = 0;
  std::uint32_t load_case = 0;
};

struct grid_envelope {
  envelope_line file;  // the line of absolute_values.out
  governing_line bm1;
  governing_line shear1;
  bool agrees = true;  // the summary's values match the file's to its digits
};

struct results_overview {
  std::uint64_t force_lines = 0;
  std::size_t elements = 0;
  std::uint32_t load_cases = 0;
  std::uint64_t left_out = 0;  // inf and nan values, not drawn
  std::array<largest_value, diagram_count> largest{};
  std::vector<grid_envelope> grids;
  std::size_t disagreements = 0;
  nice_axis x_axis;
  std::size_t columns = 0;
  // Per quantity and curve slot; a slot without lines has no points.
  std::array<std::array<reduced_curve, curve_slots>, diagram_count> curves;
  // The largest |BM1| and |shear1| of absolute_values.out per column.
  std::array<reduced_curve, 2> envelopes;
  // The listing's label of each load case, by number from 1, when the
  // results came from a database; empty when the cases are counted.
  std::vector<std::string> case_labels;
};

// How the page names load case `number` (from 1): its label in `labels`,
// else the number.
std::string case_label(const std::vector<std::string>& labels, std::uint32_t number);

// The grids of absolute_values.out and the x axis they span.
struct grid_index {
  explicit grid_index(std::vector<envelope_line> grid_lines);

  std::vector<envelope_line> rows;
  id_table<std::size_t> first_row;  // a grid's later rows get no values
  nice_axis x_axis;
};

// Gathers one part of beam_summary.out, line by line; parts that follow one
// another in the file are merged in file order by merge_parts(). A part
// starts at an end-A line.
class results_gatherer {
 public:
  // `cases_before`: each element's end-A lines in the parts before this one;
  // `part`: the part's place in the file.
  results_gatherer(const grid_index& grids, std::size_t columns,
                   id_table<std::uint32_t> cases_before = {}, std::size_t part = 0);

  // Takes the next line of the part; the reason it cannot, or empty.
  std::string add(const summary_line& line);
  // The same for a line whose load case is known.
  std::string add(const summary_line& line, std::uint32_t load_case);
  // The load case of the line add() took last.
  std::uint32_t last_load_case() const { return last_load_case_; }
  // Takes an end-A line left without its end B at the end of the part.
  void finish();

 private:
  friend results_overview merge_parts(const grid_index& grids,
                                      std::vector<results_gatherer>& parts);

  struct numbered_line {
    summary_line line;
    std::uint32_t load_case;
    std::size_t grid_row;
  };
  struct governing_pair {
    governing_line bm1;
    governing_line shear1;
  };

  std::string add_numbered(const summary_line& line, std::optional<std::uint32_t> load_case);
  void take(const numbered_line& line, const summary_line* partner);
  void draw(const numbered_line& line, const summary_line* partner);

  const grid_index& grids_;
  std::size_t columns_;
  id_table<std::uint32_t> pairs_seen_;
  std::optional<numbered_line> pending_a_;
  std::uint64_t sequence_;
  std::uint32_t last_load_case_ = 0;

  std::uint64_t force_lines_ = 0;
  std::size_t new_elements_ = 0;  // met in no part before
  std::uint32_t load_cases_ = 0;
  std::uint64_t left_out_ = 0;
  std::array<largest_value, diagram_count> largest_{};
  std::vector<governing_pair> governing_;  // per row of grids_, once a line came
  std::array<std::array<std::optional<column_reducer>, curve_slots>, diagram_count> reducers_;
};

// The overview of the whole file from its parts, in file order: what one
// gatherer over the whole file would give.
results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts);

}  // namespace quorlan
