#include "diagrams/read/summary_pass.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <numeric>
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

// The load cases of one element in a part.
struct element_cases {
  std::uint32_t pairs = 0;  // end-A lines so far
  std::int32_t lag = 0;     // pairs minus the part's round, the same at each pair
};

// How a part numbers its load cases while it is read.
enum class numbering {
  // The k-th pair of an element is case k after its pairs before the part:
  // exact where those are known (at the file's start, or once every part was
  // read once).
  by_pairs,
  // A pair is case r of the part's rounds, each round begun by an end-A line
  // of the file's first element. Where every element's pairs follow the
  // rounds, as in a summary written load case by load case, the whole file's
  // numbers are the part's shifted by one count, learnt when every part was
  // read; else the part is read again by pairs.
  by_rounds,
};

// What the elements of one shard say of a part's rounds.
struct shard_shift {
  std::optional<std::int64_t> shift;  // the one its elements agree on
  bool holds = true;
  std::size_t new_elements = 0;
};

struct part_state {
  part_range range;
  numbering cases = numbering::by_pairs;
  std::uint64_t lines = 0;
  // The elements in shards, so that the counts of all parts are summed
  // side by side, a shard to each.
  std::vector<id_table<element_cases>> elements;
  std::vector<shard_shift> shifts;  // by shard
  std::uint32_t round = 1;
  bool rounds_hold = true;
  std::uint32_t case_shift = 0;
  std::size_t new_elements = 0;
  std::optional<part_failure> failure;
};

// Runs of eight ids stay together, as id_table likes them.
element_cases& cases_of(part_state& part, std::int32_t element) {
  std::size_t shard = (static_cast<std::uint32_t>(element) >> 3) & (part.elements.size() - 1);
  return part.elements[shard][element];
}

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

// The load case of an end-A line of `element`, and what checks the rounds.
std::uint32_t number_pair(part_state& part, std::int32_t element,
                          std::optional<std::int32_t> first_element) {
  element_cases& cases = cases_of(part, element);
  ++cases.pairs;
  if (part.cases == numbering::by_pairs) return cases.pairs;
  if (element == first_element) ++part.round;
  std::int64_t lag = std::int64_t{cases.pairs} - part.round;
  if (cases.pairs == 1) cases.lag = static_cast<std::int32_t>(lag);
  if (cases.lag != lag) part.rounds_hold = false;
  return part.round;
}

// What a part whose rounds failed still owes the parts after it.
void count_pairs(std::string_view text, part_state& part) {
  std::int32_t element = 0;
  if (end_a_element(text, element)) ++cases_of(part, element).pairs;
}

// `members`, when given, is added to when the file is one part, else filled.
void gather_part(const std::string& path, part_state& part, results_gatherer& gatherer,
                 csv_table* csv, std::optional<std::int32_t> first_element, member_table* members,
                 bool one_part) {
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view text;
    summary_line line;
    while (file.next(text)) {
      if (!part.rounds_hold) {
        count_pairs(text, part);
        continue;
      }
      if (!read_summary_line(text, line)) {
        part.failure = part_failure{file.line_number(), not_a_line_of(output_slot::beam_summary)};
        return;
      }
      std::uint32_t load_case =
          line.end == element_end::a ? number_pair(part, line.element, first_element) : 0;
      std::string problem = gatherer.add(line, load_case);
      if (!problem.empty()) {
        part.failure = part_failure{file.line_number(), problem};
        return;
      }
      if (csv != nullptr) csv->add(line, gatherer.last_load_case());
      if (members != nullptr && one_part) members->add(line, gatherer.last_load_case());
      if (members != nullptr && !one_part) members->fill(line, gatherer.last_load_case());
    }
    part.lines = file.line_number();
    gatherer.finish();
  } catch (const diagrams_failure& failure) {
    part.failure = part_failure{0, failure.message};
  }
}

// The one shift of each part read by rounds, from every element's pairs
// before it: the rounds hold only when all the part's elements agree.
// Returns each element's count in the whole file, by shard.
std::vector<id_table<std::uint32_t>> count_cases_before(std::vector<part_state>& parts,
                                                        executor& jobs) {
  std::vector<id_table<std::uint32_t>> totals(parts.front().elements.size());
  jobs.run_parts(totals.size(), [&](std::size_t shard) {
    id_table<std::uint32_t>& seen = totals[shard];
    for (part_state& part : parts) {
      shard_shift& found = part.shifts[shard];
      for (auto& entry : part.elements[shard].slots()) {
        if (!entry.used) continue;
        std::uint32_t& total = seen[entry.id];
        if (total == 0) ++found.new_elements;
        std::int64_t shift = std::int64_t{total} + entry.value.lag;
        total += entry.value.pairs;
        if (part.cases == numbering::by_pairs) continue;
        if ((found.shift && *found.shift != shift) || shift < 0) found.holds = false;
        found.shift = shift;
      }
    }
  });
  for (part_state& part : parts) {
    std::optional<std::int64_t> shift;
    for (const shard_shift& found : part.shifts) {
      part.new_elements += found.new_elements;
      if (!found.holds || (shift && found.shift && *shift != *found.shift)) {
        part.rounds_hold = false;
      }
      if (found.shift) shift = found.shift;
    }
    if (part.rounds_hold && shift) part.case_shift = static_cast<std::uint32_t>(*shift);
  }
  return totals;
}

// Every element in the member table with its load cases, before the parts
// fill it side by side.
void count_members(std::vector<id_table<std::uint32_t>>& totals, member_table& members) {
  std::vector<std::pair<std::int32_t, std::uint32_t>> counts;
  for (id_table<std::uint32_t>& shard : totals) {
    for (const auto& entry : shard.slots()) {
      if (entry.used) counts.emplace_back(entry.id, entry.value);
    }
  }
  // In the order of their ids, which the table then keeps.
  std::sort(counts.begin(), counts.end());
  members.reserve(counts.size());
  for (const auto& [element, count] : counts) members.count_cases(element, count);
}

// The members' values of the cases with a colour from a part read once,
// whose numbers are now known: read again up to its last such case.
void fill_members(const std::string& path, part_state& part,
                  std::optional<std::int32_t> first_element, member_table& members) {
  if (part.cases == numbering::by_rounds && part.case_shift >= member_cases) return;
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view text;
    summary_line line;
    id_table<std::uint32_t> pairs;  // from the file's start, for a part numbered by pairs
    std::uint32_t round = 1;
    std::uint32_t load_case = 0;
    while (file.next(text)) {
      if (!read_summary_line(text, line)) continue;  // the part's pass named it
      if (line.end == element_end::a && part.cases == numbering::by_pairs) {
        load_case = ++pairs[line.element];
      } else if (line.end == element_end::a) {
        if (line.element == first_element) ++round;
        load_case = round + part.case_shift;
        if (load_case > member_cases) return;
      }
      members.fill(line, load_case);
    }
  } catch (const diagrams_failure& failure) {
    part.failure = part_failure{0, failure.message};
  }
}

// The parts whose elements did not follow the rounds, made ready to be read
// again by pairs, each element's counted from its pairs before the part.
std::vector<std::size_t> number_again_by_pairs(std::vector<part_state>& parts, executor& jobs) {
  std::vector<std::size_t> again;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].rounds_hold) again.push_back(i);
  }
  if (again.empty()) return again;
  jobs.run_parts(parts.front().elements.size(), [&](std::size_t shard) {
    id_table<std::uint32_t> seen;
    for (part_state& part : parts) {
      for (auto& entry : part.elements[shard].slots()) {
        if (!entry.used) continue;
        std::uint32_t& total = seen[entry.id];
        std::uint32_t pairs = entry.value.pairs;
        if (!part.rounds_hold) entry.value.pairs = total;
        total += pairs;
      }
    }
  });
  for (std::size_t i : again) {
    parts[i].cases = numbering::by_pairs;
    parts[i].rounds_hold = true;
  }
  return again;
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

// The element whose end-A lines begin the rounds: that of the file's first line.
std::optional<std::int32_t> first_end_a(const std::string& path) {
  line_blocks file(path, look_block);
  std::string_view text;
  summary_line line;
  if (file.next(text) && read_summary_line(text, line) && line.end == element_end::a) {
    return line.element;
  }
  return std::nullopt;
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

// The plan of a part read by rounds: its cases are not yet the file's, so it
// keeps every case up to the last that `plan` keeps.
gather_plan plan_by_rounds(const gather_plan& plan) {
  gather_plan by_rounds = plan;
  std::uint32_t last = plan.kept_cases.empty() ? 0 : plan.kept_cases.back();
  by_rounds.kept_cases.resize(last);
  std::iota(by_rounds.kept_cases.begin(), by_rounds.kept_cases.end(), 1);
  return by_rounds;
}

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
  std::optional<std::int32_t> first_element = parts.size() > 1 ? first_end_a(path) : std::nullopt;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i].cases = i == 0 ? numbering::by_pairs : numbering::by_rounds;
    parts[i].elements.resize(std::bit_ceil(parts.size()));
    parts[i].shifts.resize(parts[i].elements.size());
  }
  gather_plan plan{curve_slot_map(combinations.size()), cases_named(combinations, {})};
  gather_plan rounds_plan = plan_by_rounds(plan);
  std::vector<results_gatherer> gatherers;
  gatherers.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool by_rounds = parts[i].cases == numbering::by_rounds;
    gatherers.emplace_back(grids, columns, by_rounds ? rounds_plan : plan, i);
  }
  bool one_part = parts.size() == 1;
  jobs.run_parts(parts.size(), [&](std::size_t i) {
    gather_part(path, parts[i], gatherers[i], csv, first_element, one_part ? members : nullptr,
                one_part);
  });
  // A part read again may fail before those that failed now.
  std::vector<id_table<std::uint32_t>> totals = count_cases_before(parts, jobs);
  if (members != nullptr && !one_part) count_members(totals, *members);
  std::vector<std::optional<results_gatherer>> regathered(parts.size());
  for (std::size_t i : number_again_by_pairs(parts, jobs))
    regathered[i].emplace(grids, columns, plan, i);
  jobs.run_parts(parts.size(), [&](std::size_t i) {
    if (regathered[i]) {
      gather_part(path, parts[i], *regathered[i], nullptr, std::nullopt, members, one_part);
    } else if (members != nullptr && !one_part) {
      fill_members(path, parts[i], first_element, *members);
    }
    results_gatherer& gatherer = regathered[i] ? *regathered[i] : gatherers[i];
    gatherer.renumber(parts[i].case_shift, parts[i].new_elements, plan);
  });
  throw_first_failure(path, parts);
  if (members != nullptr) members->sort_by_element();
  std::vector<results_gatherer> in_order;
  in_order.reserve(parts.size() + 1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    in_order.push_back(std::move(regathered[i] ? *regathered[i] : gatherers[i]));
  }
  merge_grid_extremes(in_order,
                      [&](std::size_t count, const std::function<void(std::size_t)>& work) {
                        jobs.run_parts(count, work);
                      });
  load_case_table cases = add_combination_part(grids, columns, plan, combinations, {}, in_order,
                                               combination_outputs(combinations, csv, members));
  return merge_parts(grids, in_order, std::move(cases));
}

}  // namespace quorlan
