#include "diagrams/read/summary_pass.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/compute/combination_part.h"
#include "diagrams/compute/id_table.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/read/line_blocks.h"
#include "results/force_lines.h"

namespace quorlan {

namespace {

// Smaller parts cost more to start than they save.
constexpr std::uint64_t smallest_part = std::uint64_t{8} << 20;
// Blocks of a part's reads, and of the short reads that find where parts start.
constexpr std::size_t part_block = std::size_t{1} << 20;
constexpr std::size_t look_block = std::size_t{64} << 10;

struct part_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool whole_file = false;  // read to its end, whatever it is (a pipe, a file that grows)
};

line_blocks open_part(const std::string& path, const part_range& range) {
  if (range.whole_file) return line_blocks(path);
  return line_blocks(path, range.begin, range.end, part_block);
}

// What stops a part: a line that cannot be read, or the file itself.
struct part_failure {
  std::uint64_t line = 0;  // in the part, from 1; 0 for a failure of the file
  std::string message;
};

struct part_state {
  part_range range;
  std::uint64_t lines = 0;
  id_table<std::uint32_t> end_a_lines;  // then: those before the part
  std::optional<part_failure> failure;
};

bool is_end_a_line(std::string_view text) {
  summary_line line;
  return read_summary_line(text, line) && line.end == element_end::a;
}

// The start of the first end-A line at or after `target`, so that no part
// begins between the two lines of an element.
std::uint64_t part_start(const std::string& path, std::uint64_t target, std::uint64_t size) {
  line_blocks file(path, target - 1, size, look_block);
  std::string_view text;
  file.next(text);  // the line that holds byte target - 1
  while (file.next(text)) {
    if (is_end_a_line(text)) return file.line_offset();
  }
  return size;
}

std::vector<part_state> cut_into_parts(const std::string& path, std::uint64_t size,
                                       std::size_t count) {
  std::vector<std::uint64_t> starts = {0};
  for (std::size_t i = 1; i < count; ++i) {
    std::uint64_t start = part_start(path, size / count * i, size);
    if (start > starts.back() && start < size) starts.push_back(start);
  }
  std::vector<part_state> parts(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    parts[i].range = {starts[i], i + 1 < starts.size() ? starts[i + 1] : size};
  }
  return parts;
}

// The first look: lines, and end-A lines per element.
void count_part(const std::string& path, part_state& part) {
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view text;
    while (file.next(text)) {
      std::int32_t element = 0;
      if (end_a_element(text, element)) ++part.end_a_lines[element];
    }
    part.lines = file.line_number();
  } catch (const diagrams_failure& failure) {
    part.failure = part_failure{0, failure.message};
  }
}

// Each part's counts become those of the parts before it; returns each
// element's count in the whole file.
id_table<std::uint32_t> count_cases_before(std::vector<part_state>& parts) {
  id_table<std::uint32_t> seen;
  for (part_state& part : parts) {
    for (auto& entry : part.end_a_lines.slots()) {
      if (!entry.used) continue;
      std::uint32_t& total = seen[entry.id];
      std::uint32_t before = total;
      total += entry.value;
      entry.value = before;
    }
  }
  return seen;
}

// Every element in the member table with its load cases, before the parts
// fill it side by side.
void count_members(id_table<std::uint32_t>& cases, member_table& members) {
  std::vector<std::pair<std::int32_t, std::uint32_t>> counts;
  counts.reserve(cases.size());
  for (const auto& entry : cases.slots()) {
    if (entry.used) counts.emplace_back(entry.id, entry.value);
  }
  // In the order of their ids, which the table then keeps.
  std::sort(counts.begin(), counts.end());
  members.reserve(counts.size());
  for (const auto& [element, count] : counts) members.count_cases(element, count);
}

// `members`, when given, is added to when the file is one part, else filled.
void gather_part(const std::string& path, part_state& part, results_gatherer& gatherer,
                 csv_table* csv, member_table* members, bool one_part) {
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view text;
    summary_line line;
    while (file.next(text)) {
      std::string problem = read_summary_line(text, line)
                                ? gatherer.add(line)
                                : not_a_line_of(output_slot::beam_summary);
      if (!problem.empty()) {
        part.failure = part_failure{file.line_number(), problem};
        return;
      }
      if (csv != nullptr) csv->add(line, gatherer.last_load_case());
      if (members != nullptr && one_part) members->add(line, gatherer.last_load_case());
      if (members != nullptr && !one_part) members->fill(line, gatherer.last_load_case());
    }
    gatherer.finish();
  } catch (const diagrams_failure& failure) {
    part.failure = part_failure{0, failure.message};
  }
}

// The first failure in file order, with its line numbered in the whole file.
void throw_first_failure(const std::string& path, const std::vector<part_state>& parts) {
  std::uint64_t lines_before = 0;
  for (const part_state& part : parts) {
    if (part.failure) {
      if (part.failure->line == 0) throw diagrams_failure{part.failure->message};
      throw line_failure(path, lines_before + part.failure->line, part.failure->message);
    }
    lines_before += part.lines;
  }
}

}  // namespace

void check_readable(const std::string& path) { line_blocks opened(path, 1); }

results_overview read_summary(executor& jobs, const std::string& path, const grid_index& grids,
                              std::size_t columns, csv_table* csv, std::size_t parts_asked,
                              const std::vector<load_combination>& combinations,
                              member_table* members) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) throw file_failure(path, errno);
  std::uint64_t size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  // One part a processor: the caller's thread only hands out work besides.
  std::size_t processors = jobs.threads() == 1 ? 1 : jobs.threads() - 1;
  std::size_t count = parts_asked != 0
                          ? parts_asked
                          : std::clamp<std::uint64_t>(size / smallest_part, 1, processors);
  if (csv != nullptr || size == 0) count = 1;
  std::vector<part_state> parts(1);
  parts[0].range = {0, size, true};
  if (count > 1) parts = cut_into_parts(path, size, count);
  if (parts.size() > 1) {
    jobs.run_parts(parts.size(), [&](std::size_t i) { count_part(path, parts[i]); });
    throw_first_failure(path, parts);
    id_table<std::uint32_t> cases = count_cases_before(parts);
    if (members != nullptr) count_members(cases, *members);
  }
  gather_plan plan{curve_slot_map(combinations.size()), cases_named(combinations, {})};
  std::vector<results_gatherer> gatherers;
  gatherers.reserve(parts.size() + 1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    gatherers.emplace_back(grids, columns, plan, std::move(parts[i].end_a_lines), i);
  }
  jobs.run_parts(parts.size(), [&](std::size_t i) {
    gather_part(path, parts[i], gatherers[i], csv, members, parts.size() == 1);
  });
  throw_first_failure(path, parts);
  if (members != nullptr) members->sort_by_element();
  load_case_table cases =
      add_combination_part(grids, columns, plan, combinations, {}, gatherers,
                           [csv](const summary_line& line, std::string_view name) {
                             if (csv != nullptr) csv->add(line, name);
                           });
  return merge_parts(grids, gatherers, std::move(cases));
}

}  // namespace quorlan
