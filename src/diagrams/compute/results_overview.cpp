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

// Each grid's largest |value| over the cases alone, which is what
// absolute_values.out holds.
void note_case_sizes(const std::vector<grid_extremes>& extremes,
                     std::vector<std::array<double, envelope_count>>& sizes) {
  for (std::size_t row = 0; row < extremes.size(); ++row) {
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      sizes[row][envelope] = extremes[row].forces[envelope].size();
    }
  }
}

void merge_later(std::optional<column_reducer>& merged, std::optional<column_reducer>& later) {
  if (!later) return;
  if (merged) {
    merged->merge_later(*later);
  } else {
    merged = std::move(later);
  }
}

}  // namespace

std::array<std::uint32_t, curve_slots> slot_cases(const load_case_table& cases,
                                                  const curve_slot_map& slots) {
  std::array<std::uint32_t, curve_slots> numbers{};
  for (std::uint32_t number = 1; number <= cases.count(); ++number) {
    std::optional<std::size_t> slot = cases.is_combination(number)
                                          ? slots.of_combination(number - cases.file_cases() - 1)
                                          : slots.of_case(number);
    if (slot) numbers[*slot] = number;
  }
  return numbers;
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

results_gatherer::results_gatherer(const grid_index& grids, std::size_t columns, gather_plan plan,
                                   std::size_t part)
    : grids_(grids),
      columns_(columns),
      plan_(std::move(plan)),
      kept_(plan_.kept_cases),
      sequence_(std::uint64_t{part} << part_shift) {}

results_gatherer results_gatherer::for_combinations(const grid_index& grids, std::size_t columns,
                                                    gather_plan plan, std::size_t parts,
                                                    std::uint32_t file_cases) {
  plan.kept_cases.clear();
  results_gatherer gatherer(grids, columns, std::move(plan), parts);
  gatherer.first_combination_ = file_cases + 1;
  return gatherer;
}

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
  if (extremes_.empty()) extremes_.resize(grids_.rows.size());
  const std::size_t* row = grids_.first_row.get(line.grid);
  if (row == nullptr) {
    return "grid " + std::to_string(line.grid) + " is not in " +
           std::string(output_name(output_slot::absolute_values));
  }
  if (line.end == element_end::a) {
    if (pending_a_) take(*pending_a_, nullptr);
    if (load_case) {
      last_load_case_ = *load_case;
    } else {
      last_load_case_ = ++pairs_seen_[line.element];
      if (last_load_case_ == 1) ++new_elements_;
    }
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
  kept_.keep({a.line, line}, a.load_case);
  return {};
}

void results_gatherer::add_combination(std::size_t combination, const element_pair& pair) {
  if (extremes_.empty()) extremes_.resize(grids_.rows.size());
  auto number = static_cast<std::uint32_t>(first_combination_ + combination);
  // The pair's grids are those of the summary's lines, which were found.
  take({pair.a, number, *grids_.first_row.get(pair.a.grid)}, &pair.b);
  take({pair.b, number, *grids_.first_row.get(pair.b.grid)}, &pair.a);
}

void results_gatherer::finish() {
  if (pending_a_) take(*pending_a_, nullptr);
  pending_a_.reset();
}

void results_gatherer::take(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  if (first_combination_ == 0) {
    ++force_lines_;
    load_cases_ = std::max(load_cases_, numbered.load_case);
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    raise_largest(largest_[quantity], {line.forces[quantity], line.element, line.grid,
                                       line.position[0], numbered.load_case});
  }
  grid_extremes& grid = extremes_[numbered.grid_row];
  if (!grid.reached) grid.position = line.position;
  grid.reached = true;
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    grid.forces[envelope].widen(line.forces[envelope_force(envelope)], line.element,
                                numbered.load_case);
  }
  draw(numbered, partner);
}

void results_gatherer::draw(const numbered_line& numbered, const summary_line* partner) {
  const summary_line& line = numbered.line;
  std::optional<std::size_t> slot = slot_of(numbered.load_case);
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    if (!drawable(line, quantity)) {
      if (first_combination_ == 0) ++left_out_;
      continue;
    }
    if (!slot) continue;
    std::optional<column_reducer>& reducer = reducers_[quantity][*slot];
    if (!reducer) reducer.emplace(grids_.x_axis.low, grids_.x_axis.high, columns_);
    reducer->add({line.position[0], line.forces[quantity], line.element, line.grid,
                  numbered.load_case, where_partner_lies(line, partner), sequence_++});
    // The element's line, drawn once, at its end B.
    if (line.end == element_end::b && partner != nullptr && drawable(*partner, quantity)) {
      reducer->join(partner->position[0], line.position[0]);
    }
  }
}

std::optional<std::size_t> results_gatherer::slot_of(std::uint32_t load_case) const {
  if (first_combination_ == 0) return plan_.slots.of_case(load_case);
  return plan_.slots.of_combination(load_case - first_combination_);
}

void merge_grid_extremes(std::vector<results_gatherer>& parts, const side_by_side& run) {
  if (parts.size() < 2) return;
  std::vector<grid_extremes>& merged = parts.front().extremes_;
  merged.resize(parts.front().grids_.rows.size());
  constexpr std::size_t rows_per_run = 4096;
  run((merged.size() + rows_per_run - 1) / rows_per_run, [&](std::size_t at) {
    std::size_t end = std::min(merged.size(), (at + 1) * rows_per_run);
    for (std::size_t p = 1; p < parts.size(); ++p) {
      const std::vector<grid_extremes>& later = parts[p].extremes_;
      for (std::size_t row = at * rows_per_run; row < std::min(end, later.size()); ++row) {
        merged[row].widen(later[row]);
      }
    }
  });
  run(parts.size() - 1,
      [&](std::size_t p) { std::vector<grid_extremes>().swap(parts[p + 1].extremes_); });
}

std::uint32_t file_load_cases(const std::vector<results_gatherer>& parts) {
  std::uint32_t cases = 0;
  for (const results_gatherer& part : parts) cases = std::max(cases, part.load_cases());
  return cases;
}

results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts,
                             load_case_table cases) {
  results_overview overview;
  std::size_t columns = parts.empty() ? 1 : parts.front().columns_;
  overview.columns = columns;
  overview.x_axis = grids.x_axis;
  std::vector<grid_extremes> extremes(grids.rows.size());
  std::vector<std::array<double, envelope_count>> case_sizes(grids.rows.size());
  std::array<std::array<std::optional<column_reducer>, curve_slots>, diagram_count> reducers;
  for (results_gatherer& part : parts) {
    overview.force_lines += part.force_lines_;
    overview.load_cases = std::max(overview.load_cases, part.load_cases_);
    overview.left_out += part.left_out_;
    overview.elements += part.new_elements_;
    for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
      raise_largest(overview.largest[quantity], part.largest_[quantity]);
      for (std::size_t slot = 0; slot < curve_slots; ++slot) {
        merge_later(reducers[quantity][slot], part.reducers_[quantity][slot]);
      }
    }
    if (part.first_combination_ != 0) note_case_sizes(extremes, case_sizes);
    for (std::size_t row = 0; row < part.extremes_.size(); ++row) {
      extremes[row].widen(part.extremes_[row]);
    }
  }
  if (parts.empty() || parts.back().first_combination_ == 0) note_case_sizes(extremes, case_sizes);
  overview.cases = cases.count() > 0 ? std::move(cases) : load_case_table(overview.load_cases, {});
  overview.slot_cases =
      slot_cases(overview.cases, parts.empty() ? curve_slot_map{} : parts.front().plan_.slots);
  for (std::size_t row = 0; row < grids.rows.size(); ++row) {
    grid_envelope grid{grids.rows[row],
                       extremes[row],
                       case_sizes[row],
                       {same_value(case_sizes[row][0], grids.rows[row].bm1),
                        same_value(case_sizes[row][1], grids.rows[row].shear1)}};
    if (!grid.agrees[0] || !grid.agrees[1]) ++overview.disagreements;
    overview.grids.push_back(grid);
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    for (std::size_t slot = 0; slot < curve_slots; ++slot) {
      if (reducers[quantity][slot]) {
        overview.curves[quantity][slot] = reducers[quantity][slot]->result();
      }
    }
  }
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    overview.bands[envelope] =
        make_envelope_band(overview.grids, envelope, grids.x_axis.low, grids.x_axis.high, columns);
  }
  return overview;
}

}  // namespace quorlan
