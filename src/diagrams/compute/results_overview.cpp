#include "diagrams/compute/results_overview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "concurrency/run_each.h"
#include "diagrams/compute/drawable_value.h"
#include "diagrams/compute/faulted_room.h"
#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

// Parts are numbered into the high bits of the points' order of arrival.
constexpr int part_shift = 40;

// Of equal sizes the first line stays, as in quorlan's envelopes.
void raise_largest(largest_value& largest, const largest_value& candidate) {
  // A candidate of case 0 comes from a part that read no line; its value of 0 stands for nothing.
  if (candidate.load_case == 0) return;
  // Comparisons with nan are false, so a nan that came first would stay for good without the last
  // clause; a nan never replaces a number.
  bool replaces = largest.load_case == 0 || std::fabs(candidate.value) > std::fabs(largest.value) ||
                  (std::isnan(largest.value) && !std::isnan(candidate.value));
  if (replaces) largest = candidate;
}

// The summary holds five significant digits, absolute_values.out six: both
// are roundings of one value when they differ by at most the two half units
// together, 0.55 of the summary's last digit. That digit is taken at the
// smaller of the two, whose decimal exponent is at least the value's own.
bool same_value(double summary, double file) {
  if (summary == file || (std::isnan(summary) && std::isnan(file))) return true;
  double smaller = std::min(std::fabs(summary), std::fabs(file));
  double apart = std::fabs(summary - file);
  if (!(smaller > 0) || !std::isfinite(apart)) return false;
  // The last digit lies between smaller * 1e-5 and smaller * 1e-4.
  if (apart <= 0.55e-5 * smaller) return true;
  if (apart > 0.55e-4 * smaller) return false;
  double exponent = std::floor(std::log10(smaller));
  if (std::pow(10.0, exponent) > smaller) exponent -= 1;
  if (std::pow(10.0, exponent + 1) <= smaller) exponent += 1;
  // A hair over the bound, for the rounding of the difference itself.
  return apart <= 0.55 * std::pow(10.0, exponent - 4) * (1 + 1e-9);
}

// Ends at the same x, or with an x that is nan, lie on neither side, so they count as none.
other_end where_partner_lies(const summary_line& line, const summary_line* partner) {
  if (partner == nullptr) return other_end::none;
  if (partner->position[0] < line.position[0]) return other_end::left;
  if (partner->position[0] > line.position[0]) return other_end::right;
  return other_end::none;
}

bool drawable(const summary_line& line, std::size_t quantity) {
  return drawable_value(line.position[0]) && drawable_value(line.forces[quantity]);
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

// The rows of a run of grids, a thread's share of the merge: whole pages,
// at most 16, and a run for each thread where the pages are fewer.
std::size_t rows_of_runs(std::size_t rows, executor* jobs) {
  constexpr std::size_t page_rows = paged_rows<grid_extremes>::page_rows;
  std::size_t pages = (rows + page_rows - 1) / page_rows;
  std::size_t threads = jobs == nullptr ? 1 : jobs->threads();
  return std::clamp<std::size_t>((pages + threads - 1) / threads, 1, 16) * page_rows;
}

using curve_reducers =
    std::array<std::array<std::optional<column_reducer>, curve_slots>, diagram_count>;

// What the merge takes of each part, in file order.
struct part_sources {
  std::vector<paged_rows<grid_extremes>*> extremes;
  std::vector<curve_reducers*> reducers;
  std::size_t of_cases = 0;  // the parts before the combinations'
};

// The parts' extremes of the run of grids from row `first` taken into
// `run`; the run's disagreements.
std::size_t merge_grid_run(const grid_index& grids, const part_sources& parts, std::size_t first,
                           std::span<grid_envelope> run) {
  constexpr std::size_t page_rows = paged_rows<grid_extremes>::page_rows;
  for (std::size_t p = 0; p < parts.extremes.size(); ++p) {
    // The cases' sizes are noted before the combinations widen the envelopes.
    if (p == parts.of_cases) note_case_sizes(run);
    for (std::size_t at = 0; at < run.size(); at += page_rows) {
      const paged_rows<grid_extremes>::page* page =
          parts.extremes[p]->page_at((first + at) / page_rows);
      if (!page) continue;
      std::span<grid_envelope> rows = run.subspan(at, std::min(page_rows, run.size() - at));
      for (std::size_t row = 0; row < rows.size(); ++row) rows[row].summary.widen((*page)[row]);
    }
  }
  if (parts.of_cases == parts.extremes.size()) note_case_sizes(run);
  std::size_t disagreements = 0;
  for (std::size_t row = 0; row < run.size(); ++row) {
    grid_envelope& grid = run[row];
    grid.file = grids.rows[first + row];
    grid.agrees = {same_value(grid.case_size[0], grid.file.bm1),
                   same_value(grid.case_size[1], grid.file.shear1)};
    if (!grid.agrees[0] || !grid.agrees[1]) ++disagreements;
  }
  return disagreements;
}

// The curve of a quantity and slot over the parts, taken from them.
reduced_curve merge_curve(const part_sources& parts, std::size_t quantity, std::size_t slot) {
  std::optional<column_reducer> merged;
  for (curve_reducers* part : parts.reducers) {
    std::optional<column_reducer>& later = (*part)[quantity][slot];
    if (!later) continue;
    if (merged) {
      merged->merge_later(*later);
    } else {
      merged = std::move(later);
    }
  }
  return merged ? merged->result() : reduced_curve{};
}

// The parts' pages, tens of megabytes for 100,000 grids, freed on a free
// thread beside the work that follows, which can then reuse them.
void free_beside(executor* jobs, const part_sources& sources) {
  auto pages = std::make_shared<std::vector<paged_rows<grid_extremes>>>();
  for (paged_rows<grid_extremes>* part : sources.extremes) {
    pages->push_back(std::exchange(*part, paged_rows<grid_extremes>(part->rows())));
  }
  if (jobs != nullptr) jobs->make_lane("quorlan-free").post([pages] { pages->clear(); });
}

// The grids in runs of pages, each run's envelopes then taken into the
// bands while its rows are at hand, and beside them the curves, one a
// quantity and slot.
void merge_side_by_side(const grid_index& grids, const part_sources& sources,
                        results_overview& overview, executor* jobs) {
  std::size_t run_rows = rows_of_runs(grids.rows.size(), jobs);
  std::size_t runs = (grids.rows.size() + run_rows - 1) / run_rows;
  std::vector<std::size_t> disagreements(runs);
  std::array<band_runs, envelope_count> bands = {
      band_runs(grids.x_axis.low, grids.x_axis.high, overview.columns, runs),
      band_runs(grids.x_axis.low, grids.x_axis.high, overview.columns, runs)};
  run_each(jobs, runs + diagram_count * curve_slots, [&](std::size_t job) {
    if (job < runs) {
      std::span<grid_envelope> run = std::span(overview.grids).subspan(job * run_rows);
      run = run.first(std::min(run_rows, run.size()));
      disagreements[job] = merge_grid_run(grids, sources, job * run_rows, run);
      for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
        bands[envelope].take(job, run, envelope);
      }
      return;
    }
    std::size_t quantity = (job - runs) / curve_slots;
    std::size_t slot = (job - runs) % curve_slots;
    overview.curves[quantity][slot] = merge_curve(sources, quantity, slot);
  });
  free_beside(jobs, sources);
  for (std::size_t count : disagreements) overview.disagreements += count;
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    overview.bands[envelope] = bands[envelope].band();
  }
}

}  // namespace

std::array<std::uint32_t, curve_slots> slot_cases(const load_case_table& cases,
                                                  const curve_slot_map& slots) {
  std::array<std::uint32_t, curve_slots> numbers{};
  for (std::uint32_t number = 1; number <= cases.count(); ++number) {
    // Combinations are numbered on from the file's cases: with 3 cases, number 5 is combination 5
    // - 3 - 1 = 1, counted from 0.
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
    if (drawable_value(row.x)) {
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
  // The lines of combinations are not kept for forming others, so this part needs no kept cases.
  plan.kept_cases.clear();
  results_gatherer gatherer(grids, columns, std::move(plan), parts);
  // With 3 cases in the file, combination 0 gets number 4. A value other than 0 also marks the
  // part as one of combinations, which take(), draw(), slot_of() and merge_parts() test.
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
    kept_.note(line.element);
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
  // A numbered end B pairs with an end A of its own load case.
  if (!pending_a_ || pending_a_->line.element != line.element ||
      (load_case && *load_case != pending_a_->load_case)) {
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
  // Combinations are formed, not read, so they add neither to the lines nor to the load cases of
  // the summary.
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
  // The extremes take in every line, whether or not its case has a curve.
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
      ++left_out_;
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

std::uint32_t file_load_cases(const std::vector<results_gatherer>& parts) {
  std::uint32_t cases = 0;
  // The largest and not the sum, as the parts hold numbers of the whole file by then.
  for (const results_gatherer& part : parts) cases = std::max(cases, part.load_cases());
  return cases;
}

grids_ahead::grids_ahead(executor& jobs, std::size_t rows)
    : maker_(jobs.make_lane("quorlan-grids")) {
  maker_.post([this, rows] { grids_.resize(rows); });
}

grids_ahead::~grids_ahead() { maker_.drain(); }

std::vector<grid_envelope> grids_ahead::take() {
  maker_.wait();
  return std::move(grids_);
}

results_overview merge_parts(const grid_index& grids, std::vector<results_gatherer>& parts,
                             load_case_table cases, executor* jobs,
                             std::vector<grid_envelope> room) {
  results_overview overview;
  std::size_t columns = parts.empty() ? 1 : parts.front().columns_;
  overview.columns = columns;
  overview.x_axis = grids.x_axis;
  if (room.size() == grids.rows.size()) {
    overview.grids = std::move(room);
  } else {
    reserve_faulted(jobs, overview.grids, grids.rows.size());
    overview.grids.resize(grids.rows.size());
  }
  part_sources sources;
  sources.of_cases = parts.size();
  for (results_gatherer& part : parts) {
    if (part.first_combination_ != 0) {
      sources.of_cases = std::min(sources.of_cases, sources.extremes.size());
    }
    sources.extremes.push_back(&part.extremes_);
    sources.reducers.push_back(&part.reducers_);
    overview.force_lines += part.force_lines_;
    overview.load_cases = std::max(overview.load_cases, part.load_cases_);
    (part.first_combination_ == 0 ? overview.left_out : overview.combination_left_out) +=
        part.left_out_;
    overview.elements += part.new_elements_;
    for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
      raise_largest(overview.largest[quantity], part.largest_[quantity]);
    }
  }
  overview.cases = cases.count() > 0 ? std::move(cases) : load_case_table(overview.load_cases, {});
  overview.slot_cases =
      slot_cases(overview.cases, parts.empty() ? curve_slot_map{} : parts.front().plan_.slots);
  merge_side_by_side(grids, sources, overview, jobs);
  return overview;
}

}  // namespace quorlan
