#include "diagrams/compute/results_overview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

// Parts are numbered into the high bits of the points' order of arrival.
constexpr int part_shift = 40;

// Of equal sizes the first line stays, as in quorlan's envelopes.
void raise_largest(largest_value& largest, const largest_value& candidate) {
  if (candidate.load_case == 0) return;
  bool replaces = largest.load_case == 0 || std::fabs(candidate.value) > std::fabs(largest.value) ||
                  (std::isnan(largest.value) && !std::isnan(candidate.value));
  if (replaces) largest = candidate;
}

void raise_governing(governing_line& governing, const governing_line& candidate) {
  if (candidate.value > governing.value) governing = candidate;
}

// The summary holds five significant digits, absolute_values.out six: both
// are roundings of one value when they differ by less than the two half
// units together.
bool same_value(double summary, double file) {
  if (summary == file || (std::isnan(summary) && std::isnan(file))) return true;
  return std::fabs(summary - file) <= 6e-5 * std::max(std::fabs(summary), std::fabs(file));
}

other_end where_partner_lies(const summary_line& line, const summary_line* partner) {
  if (partner == nullptr) return other_end::none;
  if (partner->position[0] < line.position[0]) return other_end::left;
  if (partner->position[0] > line.position[0]) return other_end::right;
  return other_end::none;
}

bool drawable(const summary_line& line, std::size_t quantity) {
  return std::isfinite(line.position[0]) && std::isfinite(line.forces[quantity]);
}

// The largest |BM1| or |shear1| of absolute_values.out per column.
reduced_curve envelope_band(const grid_index& grids, std::size_t columns, bool shear) {
  column_reducer reducer(grids.x_axis.low, grids.x_axis.high, columns);
  for (std::size_t row = 0; row < grids.rows.size(); ++row) {
    const envelope_line& grid = grids.rows[row];
    double value = shear ? grid.shear1 : grid.bm1;
    if (*grids.first_row.get(grid.grid) != row || !std::isfinite(grid.x) || !std::isfinite(value)) {
      continue;
    }
    reducer.add({grid.x, value, 0, grid.grid, 0, other_end::none, row});
  }
  reducer.join(grids.x_axis.low, grids.x_axis.high);
  return reducer.result();
}

}  // namespace

std::string case_label(const std::vector<std::string>& labels, std::uint32_t number) {
  if (number >= 1 && number <= labels.size()) return labels[number - 1];
  return std::to_string(number);
}

const char* quantity_name(std::size_t quantity) {
  static constexpr std::array<const char*, diagram_count> names = {"BM1", "BM2", "shear1",
                                                                   "shear2"};
  return names[quantity];
}

grid_index::grid_index(std::vector<envelope_line> grid_lines) : rows(std::move(grid_lines)) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (first_row.get(rows[row].grid) == nullptr) first_row[rows[row].grid] = row;
    if (std::isfinite(rows[row].x)) {
      low = std::min(low, rows[row].x);
      high = std::max(high, rows[row].x);
    }
  }
  if (low > high) low = high = 0;
  x_axis = make_axis(low, high, false);
}

results_gatherer::results_gatherer(const grid_index& grids, std::size_t columns,
                                   id_table<std::uint32_t> cases_before, std::size_t part)
    : grids_(grids),
      columns_(columns),
      pairs_seen_(std::move(cases_before)),
      sequence_(std::uint64_t{part} << part_shift) {}

std::string results_gatherer::add(const summary_line& line) {
  return add_numbered(line, std::nullopt);
}

std::string results_gatherer::add(const summary_line& line, std::uint32_t load_case) {
  return add_numbered(line, load_case);
}

// Without `load_case`, the k-th pair of lines of an element is load case k.
std::string results_gatherer::add_numbered(const summary_line& line,
                                           std::optional<std::uint32_t> load_case) {
  // Made here, on the thread that reads the part.
  if (governing_.empty()) governing_.resize(grids_.rows.size());
  const std::size_t* row = grids_.first_row.get(line.grid);
  if (row == nullptr) {
    return "grid " + std::to_string(line.grid) + " is not in " +
           std::string(output_name(output_slot::absolute_values));
  }
  if (line.end == element_end::a) {
    if (pending_a_) take(*pending_a_, nullptr);
    std::uint32_t pairs = ++pairs_seen_[line.element];
    if (pairs == 1) ++new_elements_;
    last_load_case_ = load_case.value_or(pairs);
    pending_a_ = numbered_line{line, last_load_case_, *row};
    return {};
  }
  if (!pending_a_ || pending_a_->line.element != line.element) {
    return "an end-B line of element " + std::to_string(line.element) +
           " without its end-A line before it";
  }
  numbered_line a = *pending_a_;
  pending_a_.reset();
  take(a, &line);
  take({line, a.load_case, *row}, &a.line);
  return {};
}

void results_gatherer::finish() {
  if (pending_a_) take(*pending_a_, nullptr);
  pending_a_.reset();
}

void results_gatherer::take(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  ++force_lines_;
  load_cases_ = std::max(load_cases_, numbered.load_case);
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    raise_largest(largest_[quantity], {line.forces[quantity], line.element, line.grid,
                                       line.position[0], numbered.load_case});
  }
  governing_pair& governing = governing_[numbered.grid_row];
  raise_governing(governing.bm1, {std::fabs(line.forces[bm1]), line.element, numbered.load_case});
  raise_governing(governing.shear1,
                  {std::fabs(line.forces[shear1]), line.element, numbered.load_case});
  draw(numbered, partner);
}

void results_gatherer::draw(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  std::size_t slot = std::min(numbered.load_case, own_curves + 1) - 1;
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    if (!drawable(line, quantity)) {
      ++left_out_;
      continue;
    }
    std::optional<column_reducer>& reducer = reducers_[quantity][slot];
    if (!reducer) reducer.emplace(grids_.x_axis.low, grids_.x_axis.high, columns_);
    reducer->add({line.position[0], line.forces[quantity], line.element, line.grid,
                  numbered.load_case, where_partner_lies(line, partner), sequence_++});
    // The element's line, drawn once, at its end B.
    if (line.end == element_end::b && partner != nullptr && drawable(*partner, quantity)) {
      reducer->join(partner->position[0], line.position[0]);
    }
  }
}

results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts) {
  results_overview overview;
  std::size_t columns = parts.empty() ? 1 : parts.front().columns_;
  overview.columns = columns;
  overview.x_axis = grids.x_axis;
  std::vector<results_gatherer::governing_pair> governing(grids.rows.size());
  std::array<std::array<std::optional<column_reducer>, curve_slots>, diagram_count> reducers;
  for (results_gatherer& part : parts) {
    overview.force_lines += part.force_lines_;
    overview.load_cases = std::max(overview.load_cases, part.load_cases_);
    overview.left_out += part.left_out_;
    overview.elements += part.new_elements_;
    for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
      raise_largest(overview.largest[quantity], part.largest_[quantity]);
      for (std::size_t slot = 0; slot < curve_slots; ++slot) {
        std::optional<column_reducer>& later = part.reducers_[quantity][slot];
        std::optional<column_reducer>& merged = reducers[quantity][slot];
        if (!later) continue;
        if (merged) {
          merged->merge_later(*later);
        } else {
          merged = std::move(later);
        }
      }
    }
    for (std::size_t row = 0; row < part.governing_.size(); ++row) {
      raise_governing(governing[row].bm1, part.governing_[row].bm1);
      raise_governing(governing[row].shear1, part.governing_[row].shear1);
    }
  }
  for (std::size_t row = 0; row < grids.rows.size(); ++row) {
    grid_envelope grid{grids.rows[row], governing[row].bm1, governing[row].shear1, true};
    grid.agrees = same_value(grid.bm1.value, grid.file.bm1) &&
                  same_value(grid.shear1.value, grid.file.shear1);
    if (!grid.agrees) ++overview.disagreements;
    overview.grids.push_back(grid);
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    for (std::size_t slot = 0; slot < curve_slots; ++slot) {
      if (reducers[quantity][slot]) {
        overview.curves[quantity][slot] = reducers[quantity][slot]->result();
      }
    }
  }
  overview.envelopes = {envelope_band(grids, columns, false), envelope_band(grids, columns, true)};
  return overview;
}

}  // namespace quorlan
