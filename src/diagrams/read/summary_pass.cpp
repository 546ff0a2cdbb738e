#include "diagrams/read/summary_pass.h"

#include <optional>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/combination_part.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/kept_to_exit.h"
#include "diagrams/read/envelope_file.h"
#include "diagrams/read/line_blocks.h"
#include "diagrams/read/line_parts.h"
#include "diagrams/read/part_numbering.h"
#include "results/force_lines.h"

namespace quorlan {

namespace {

// Smaller parts cost more to start than they save.
constexpr std::uint64_t smallest_part = std::uint64_t{8} << 20;

struct part_state {
  part_range range;
  bool cut = false;  // the range is found
  part_outcome outcome;
  part_numbering numbering;
};

bool is_end_a_line(std::string_view text) {
  summary_line line;
  return read_summary_line(text, line) && line.end == element_end::a;
}

// Part `i` of `parts` of the summary's `size` bytes, found, and the element
// of each of its end-A lines, told from its id and where the line feeds
// stand, which costs a small share of reading the lines; the reading then
// checks the count.
void count_part(const std::string& path, std::uint64_t size, std::vector<part_state>& parts,
                std::size_t i) {
  part_state& part = parts[i];
  try {
    part.range = part_at_lines(path, size, parts.size(), i, is_end_a_line);
    part.cut = true;
    line_blocks file = open_part(path, part.range);
    // A pair of lines as quorlan writes them is longer than its fields.
    part.numbering.expect(
        (part.range.end - part.range.begin) /
        (summary_end_a_layout.length_after_ids() + summary_end_b_layout.length_after_ids()));
    std::string_view lines;
    std::int32_t element = 0;
    while (file.next_lines(lines)) {
      for (std::size_t length = 0; !lines.empty(); lines.remove_prefix(length)) {
        if (end_a_element_at(lines, length, element)) part.numbering.count(element);
      }
    }
    part.numbering.finish_count(parts.size());
  } catch (const diagrams_failure&) {
    // Left uncounted: the file is read as one part, which meets the failure again.
  }
}

// Reads a part whose pairs are numbered from the count; `members`, when
// given, already holds every element and is filled.
void gather_part(const std::string& path, part_state& part, results_gatherer& gatherer,
                 member_table* members) {
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view lines;
    std::uint64_t number = 0;
    summary_line line;
    std::uint32_t load_case = 0;
    while (file.next_lines(lines)) {
      for (std::size_t length = 0; !lines.empty(); lines.remove_prefix(length)) {
        ++number;
        if (!read_summary_line_at(lines, length, line)) {
          part.outcome.failure = part_failure{number, not_a_line_of(output_slot::beam_summary)};
          return;
        }
        if (line.end == element_end::a) load_case = part.numbering.number(line.element);
        std::string problem = gatherer.add(line, load_case);
        if (!problem.empty()) {
          part.outcome.failure = part_failure{number, problem};
          return;
        }
        if (members != nullptr) members->fill(line, gatherer.last_load_case());
      }
    }
    part.outcome.lines = number;
    gatherer.finish();
  } catch (const diagrams_failure& failure) {
    part.outcome.failure = part_failure{0, failure.message};
  }
}

// Every element in the member table with its load cases, in the order of
// the ids, which the table then keeps, before the parts fill it side by side.
void count_members(const std::vector<std::vector<element_count>>& elements, member_table& members) {
  std::size_t count = 0;
  const element_count* lowest = nullptr;
  const element_count* highest = nullptr;
  for (const std::vector<element_count>& run : elements) {
    if (run.empty()) continue;
    count += run.size();
    if (lowest == nullptr) lowest = &run.front();
    highest = &run.back();
  }
  if (count == 0) return;
  members.reserve(count, lowest->element, highest->element);
  for (const std::vector<element_count>& run : elements) {
    for (const element_count& each : run) members.count_cases(each.element, each.cases);
  }
}

// Each part finds where it begins and ends as it is counted: a share of the
// file that holds no end-A line gives an empty part, which is left out, so
// that the parts are those of any other cut. A part that could not be cut
// stays, uncounted: the file is then read as one part, which meets the
// failure in its turn, after those of the grids.
void drop_empty_parts(std::vector<part_state>& parts) {
  std::erase_if(
      parts, [](const part_state& part) { return part.cut && part.range.begin == part.range.end; });
}

// The counted parts numbered as in the whole file, and every element in
// `members`, when given; none when they cannot be numbered.
void number_counted(std::vector<part_state>& parts, executor& jobs, member_table* members) {
  std::vector<part_numbering*> numberings;
  for (part_state& part : parts) numberings.push_back(&part.numbering);
  std::vector<std::vector<element_count>> elements;
  if (!number_parts(numberings, jobs, elements)) {
    parts.clear();
    return;
  }
  if (members != nullptr) count_members(elements, *members);
}

// The counted and numbered parts read side by side. None when the reading
// took other end-A lines than the count (a summary edited by hand, or a
// file that changed): the file is then read as one part.
std::optional<std::vector<results_gatherer>> gather_in_parts(
    executor& jobs, const std::string& path, std::vector<part_state>& parts,
    const grid_index& grids, std::size_t columns, const gather_plan& plan, member_table* members) {
  std::vector<results_gatherer> gatherers;
  gatherers.reserve(parts.size() + 1);
  for (std::size_t i = 0; i < parts.size(); ++i) gatherers.emplace_back(grids, columns, plan, i);
  jobs.run_parts(parts.size(), [&](std::size_t i) {
    gather_part(path, parts[i], gatherers[i], members);
    gatherers[i].count_new_elements(parts[i].numbering.new_elements());
  });
  std::vector<const part_outcome*> outcomes;
  for (const part_state& part : parts) outcomes.push_back(&part.outcome);
  throw_first_failure(path, outcomes);
  for (const part_state& part : parts) {
    if (!part.numbering.holds()) return std::nullopt;
  }
  return gatherers;
}

// The grids, given, or read from absolute_values.out side by side with the
// summary's count, which does not need them.
class grid_source {
 public:
  explicit grid_source(const grid_index& given) : index_(&given) {}
  explicit grid_source(envelope_reading& reading) : reading_(&reading) {}
  grid_source(const grid_source&) = delete;
  grid_source& operator=(const grid_source&) = delete;

  // The parts of absolute_values.out to read.
  std::size_t parts() const { return reading_ == nullptr ? 0 : reading_->parts(); }
  void read_part(std::size_t i) { reading_->read_part(i); }
  // Beside the reading of the parts: room for their lines put together.
  void make_room() {
    if (reading_ != nullptr) reading_->make_room();
  }
  // Once every part was read: throws the first failure of the reading.
  void check() const {
    if (reading_ != nullptr) reading_->check();
  }
  // Once checked: the index of the grids read.
  void make_index() {
    if (index_ == nullptr) index_ = &made_.emplace(reading_->lines());
  }
  const grid_index& index() const { return *index_; }
  // Once the grids are no longer looked up: the index made, left to exit.
  void done() { leave_to_exit(made_); }

 private:
  envelope_reading* reading_ = nullptr;
  const grid_index* index_ = nullptr;
  std::optional<grid_index> made_;
};

// The file as one part, numbered as it is read; `csv` receives every line.
std::vector<results_gatherer> gather_whole(const std::string& path, const grid_index& grids,
                                           std::size_t columns, const gather_plan& plan,
                                           csv_table* csv, member_table* members) {
  std::vector<results_gatherer> gatherers;
  gatherers.reserve(2);
  results_gatherer& gatherer = gatherers.emplace_back(grids, columns, plan);
  line_blocks file(path);
  std::string_view lines;
  std::uint64_t number = 0;
  summary_line line;
  while (file.next_lines(lines)) {
    for (std::size_t length = 0; !lines.empty(); lines.remove_prefix(length)) {
      ++number;
      if (!read_summary_line_at(lines, length, line)) {
        throw line_failure(path, number, not_a_line_of(output_slot::beam_summary));
      }
      std::string problem = gatherer.add(line);
      if (!problem.empty()) throw line_failure(path, number, problem);
      if (csv != nullptr) csv->add(line, gatherer.last_load_case());
      if (members != nullptr) members->add(line, gatherer.last_load_case());
    }
  }
  gatherer.finish();
  return gatherers;
}

}  // namespace

combination_pair_sink combination_outputs(const std::vector<load_combination>& combinations,
                                          csv_table* csv, member_table* members) {
  return [&combinations, csv, members](std::size_t combination, const element_pair& pair) {
    if (csv != nullptr) {
      csv->add(pair.a, combinations[combination].name);
      csv->add(pair.b, combinations[combination].name);
    }
    if (members != nullptr) members->add_combination(combination, pair);
  };
}

void check_readable(const std::string& path) { line_blocks opened(path, 1); }

namespace {

// The grids, read or given, and the summary in parts: first
// absolute_values.out is read beside the count of the summary's parts, then
// the grids indexed beside the numbering, then the parts read.
results_overview read_with_grids(executor& jobs, const std::string& path, grid_source& grids,
                                 std::size_t columns, csv_table* csv, std::size_t parts_asked,
                                 const std::vector<load_combination>& combinations,
                                 member_table* members) {
  part_plan cut = plan_parts(jobs, path, parts_asked, smallest_part);
  if (csv != nullptr || cut.size == 0) cut.count = 1;
  std::vector<part_state> counted(cut.count < 2 ? 0 : cut.count);
  // The summary's parts and the room for the grids' lines take longest:
  // they go first.
  std::size_t grid_parts = grids.parts();
  jobs.run_parts(counted.size() + 1 + grid_parts, [&](std::size_t i) {
    if (i < counted.size()) {
      count_part(path, cut.size, counted, i);
    } else if (i == counted.size()) {
      grids.make_room();
    } else {
      grids.read_part(i - counted.size() - 1);
    }
  });
  drop_empty_parts(counted);
  grids.check();
  jobs.run_parts(2, [&](std::size_t i) {
    if (i == 0) grids.make_index();
    if (i == 1 && !counted.empty()) number_counted(counted, jobs, members);
  });
  const grid_index& index = grids.index();
  grids_ahead room(jobs, index.rows.size());
  gather_plan plan{curve_slot_map(combinations.size()), cases_named(combinations, {})};
  std::optional<std::vector<results_gatherer>> parts;
  if (!counted.empty()) parts = gather_in_parts(jobs, path, counted, index, columns, plan, members);
  if (!parts) {
    if (members != nullptr) members->clear();
    parts = gather_whole(path, index, columns, plan, csv, members);
  }
  if (members != nullptr) members->sort_by_element();
  load_case_table cases = add_combination_part(index, columns, plan, combinations, {}, *parts,
                                               combination_outputs(combinations, csv, members));
  results_overview overview = merge_parts(index, *parts, std::move(cases), &jobs, room.take());
  leave_to_exit(counted, parts);
  grids.done();
  return overview;
}

}  // namespace

results_overview read_summary(executor& jobs, const std::string& path, const grid_index& grids,
                              std::size_t columns, csv_table* csv, std::size_t parts_asked,
                              const std::vector<load_combination>& combinations,
                              member_table* members) {
  grid_source given(grids);
  return read_with_grids(jobs, path, given, columns, csv, parts_asked, combinations, members);
}

results_overview read_summary(executor& jobs, const std::string& path,
                              const std::string& envelope_path, std::size_t columns,
                              std::size_t parts_asked,
                              const std::vector<load_combination>& combinations,
                              member_table* members) {
  envelope_reading envelopes(jobs, envelope_path);
  grid_source read(envelopes);
  return read_with_grids(jobs, path, read, columns, nullptr, parts_asked, combinations, members);
}

}  // namespace quorlan
