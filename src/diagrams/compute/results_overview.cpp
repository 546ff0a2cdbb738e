#include "diagrams/compute/results_overview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "concurrency/run_each.h"
#include "diagrams/compute/faulted_room.h"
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
void note_case_sizes(std::span<grid_envelope> grids) {
  for (grid_envelope& grid : grids) {
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      grid.case_size[envelope] = grid.summary.forces[envelope].size();
    }
  }
}

template <class Rows, class Later>
void widen_rows(Rows& rows, const Later& later, std::size_t count) {
  for (std::size_t row = 0; row < count; ++row) rows[row].widen(later[row]);
}

// The extremes of a later part's page `p`, if it reached it, taken into the
// envelopes of the page's grids.
void widen_grids(std::span<grid_envelope> grids, const paged_rows<grid_extremes>& later,
                 std::size_t p) {
  const paged_rows<grid_extremes>::page* page = later.page_at(p);
  if (page == nullptr) return;
  for (std::size_t row = 0; row < grids.size(); ++row) grids[row].summary.widen((*page)[row]);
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
  std::int32_t low_id = std::numeric_limits<std::int32_t>::max();
  std::int32_t high_id = std::numeric_limits<std::int32_t>::min();
  for (const envelope_line& row : rows) {
    low_id = std::min(low_id, row.grid);
    high_id = std::max(high_id, row.grid);
    if (std::isfinite(row.x)) {
      low = std::min(low, row.x);
      high = std::max(high, row.x);
    }
  }
  first_rows_.reserve(rows.size(), low_id, high_id);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::uint32_t& first = first_rows_[rows[row].grid];
    if (first == 0) first = static_cast<std::uint32_t>(row + 1);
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
      sequence_(std::uint64_t{part} << part_shift),
      extremes_(grids.rows.size()) {}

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
  std::optional<std::size_t> row = grids_.row_of(line.grid);
  if (!row) {
    return "grid " + std::to_string(line.grid) + " is not in " +
           std::string(output_name(output_slot::absolute_values));
  }
  if (line.end == element_end::a) {
    if (pending_a_) take(pending_a_->numbered(), nullptr);
    if (load_case) {
      last_load_case_ = *load_case;
    } else {
      last_load_case_ = ++pairs_seen_[line.element];
      if (last_load_case_ == 1) ++new_elements_;
    }
    pending_a_ = pending_line{line, last_load_case_, *row};
    return {};
  }
  if (!pending_a_ || pending_a_->line.element != line.element) {
    return "an end-B line of element " + std::to_string(line.element) +
           " without its end-A line before it";
  }
  const pending_line& a = *pending_a_;
  take(a.numbered(), &line);
  take({line, a.load_case, *row}, &a.line);
  if (kept_.keeps(a.load_case)) kept_.keep({a.line, line}, a.load_case);
  pending_a_.reset();
  return {};
}

void results_gatherer::add_combination(std::size_t combination, const element_pair& pair) {
  auto number = static_cast<std::uint32_t>(first_combination_ + combination);
  // The pair's grids are those of the summary's lines, which were found.
  take({pair.a, number, *grids_.row_of(pair.a.grid)}, &pair.b);
  take({pair.b, number, *grids_.row_of(pair.b.grid)}, &pair.a);
}

void results_gatherer::finish() {
  if (pending_a_) take(pending_a_->numbered(), nullptr);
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
  // The quantities' reducers share their columns: those of the line's ends
  // are found once.
  std::optional<std::size_t> column;
  std::optional<std::size_t> partner_column;
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    if (!drawable(line, quantity)) {
      if (first_combination_ == 0) ++left_out_;
      continue;
    }
    if (!slot) continue;
    std::optional<column_reducer>& reducer = reducers_[quantity][*slot];
    if (!reducer) reducer.emplace(grids_.x_axis.low, grids_.x_axis.high, columns_);
    if (!column) column = reducer->column_of(line.position[0]);
    reducer->add_at(*column, {line.position[0], line.forces[quantity], line.element, line.grid,
                              numbered.load_case, where_partner_lies(line, partner), sequence_++});
    // The element's line, drawn once, at its end B.
    if (line.end == element_end::b && partner != nullptr && drawable(*partner, quantity)) {
      if (!partner_column) partner_column = reducer->column_of(partner->position[0]);
      reducer->join_columns(*partner_column, *column);
    }
  }
}

std::optional<std::size_t> results_gatherer::slot_of(std::uint32_t load_case) const {
  if (first_combination_ == 0) return plan_.slots.of_case(load_case);
  return plan_.slots.of_combination(load_case - first_combination_);
}

void merge_grid_extremes(std::vector<results_gatherer>& parts, executor* jobs) {
  if (parts.size() < 2) return;
  paged_rows<grid_extremes>& merged = parts.front().extremes_;
  run_each(jobs, merged.pages(), [&](std::size_t p) {
    std::unique_ptr<paged_rows<grid_extremes>::page>& ours = merged.page_at(p);
    for (std::size_t later = 1; later < parts.size(); ++later) {
      std::unique_ptr<paged_rows<grid_extremes>::page>& theirs = parts[later].extremes_.page_at(p);
      if (!theirs) continue;
      // A page that no part before reached is the later part's as it is.
      if (!ours) {
        ours = std::move(theirs);
        continue;
      }
      widen_rows(*ours, *theirs, merged.rows_of(p));
      theirs.reset();
    }
  });
}

std::uint32_t file_load_cases(const std::vector<results_gatherer>& parts) {
  std::uint32_t cases = 0;
  for (const results_gatherer& part : parts) cases = std::max(cases, part.load_cases());
  return cases;
}

results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts,
                             load_case_table cases, executor* jobs) {
  results_overview overview;
  std::size_t columns = parts.empty() ? 1 : parts.front().columns_;
  overview.columns = columns;
  overview.x_axis = grids.x_axis;
  reserve_faulted(jobs, overview.grids, grids.rows.size());
  overview.grids.resize(grids.rows.size());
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
  }
  overview.cases = cases.count() > 0 ? std::move(cases) : load_case_table(overview.load_cases, {});
  overview.slot_cases =
      slot_cases(overview.cases, parts.empty() ? curve_slot_map{} : parts.front().plan_.slots);
  // The grids' envelopes, a page of rows at a time side by side.
  constexpr std::size_t page_rows = paged_rows<grid_extremes>::page_rows;
  std::vector<std::size_t> disagreements((grids.rows.size() + page_rows - 1) / page_rows);
  run_each(jobs, disagreements.size(), [&](std::size_t p) {
    std::span<grid_envelope> page =
        std::span(overview.grids)
            .subspan(p * page_rows)
            .first(std::min(page_rows, grids.rows.size() - p * page_rows));
    bool sized = false;  // the cases' sizes noted, before the combinations widen the envelopes
    for (const results_gatherer& part : parts) {
      if (part.first_combination_ != 0 && !sized) {
        note_case_sizes(page);
        sized = true;
      }
      widen_grids(page, part.extremes_, p);
    }
    if (!sized) note_case_sizes(page);
    for (std::size_t row = 0; row < page.size(); ++row) {
      grid_envelope& grid = page[row];
      grid.file = grids.rows[p * page_rows + row];
      grid.agrees = {same_value(grid.case_size[0], grid.file.bm1),
                     same_value(grid.case_size[1], grid.file.shear1)};
      if (!grid.agrees[0] || !grid.agrees[1]) ++disagreements[p];
    }
  });
  for (std::size_t count : disagreements) overview.disagreements += count;
  // The curves, one a quantity and slot, side by side.
  run_each(jobs, diagram_count * curve_slots, [&](std::size_t curve) {
    std::size_t quantity = curve / curve_slots;
    std::size_t slot = curve % curve_slots;
    if (reducers[quantity][slot])
      overview.curves[quantity][slot] = reducers[quantity][slot]->result();
  });
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    overview.bands[envelope] = make_envelope_band(overview.grids, envelope, grids.x_axis.low,
                                                  grids.x_axis.high, columns, jobs);
  }
  return overview;
}

}  // namespace quorlan
