#include "diagrams/read/envelope_file.h"

#include <cstddef>

#include "diagrams/diagrams_failure.h"
#include "diagrams/read/line_parts.h"

namespace quorlan {

namespace {

// Smaller parts cost more to start than they save: a part is some 5,000 grids.
constexpr std::uint64_t smallest_part = std::uint64_t{256} << 10;

struct envelope_part {
  part_range range;
  part_outcome outcome;
  std::vector<envelope_line> lines;
};

void read_part(const std::string& path, envelope_part& part) {
  try {
    line_blocks file = open_part(path, part.range);
    std::string_view text;
    envelope_line line;
    while (file.next(text)) {
      if (!read_envelope_line(text, line)) {
        part.outcome.failure =
            part_failure{file.line_number(), not_a_line_of(output_slot::absolute_values)};
        return;
      }
      part.lines.push_back(line);
    }
    part.outcome.lines = file.line_number();
  } catch (const diagrams_failure& failure) {
    part.outcome.failure = part_failure{0, failure.message};
  }
}

std::vector<envelope_line> read_whole(const std::string& path) {
  line_blocks file(path);
  std::vector<envelope_line> grids;
  std::string_view text;
  while (file.next(text)) {
    envelope_line line;
    if (!read_envelope_line(text, line)) {
      throw line_failure(path, file.line_number(), not_a_line_of(output_slot::absolute_values));
    }
    grids.push_back(line);
  }
  return grids;
}

}  // namespace

std::vector<envelope_line> read_envelopes(executor& jobs, const std::string& path,
                                          std::size_t parts_asked) {
  auto [size, count] = plan_parts(jobs, path, parts_asked, smallest_part);
  if (count == 1 || size == 0) return read_whole(path);
  std::vector<part_range> ranges =
      cut_at_lines(path, size, count, [](std::string_view) { return true; });
  std::vector<envelope_part> parts(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) parts[i].range = ranges[i];
  jobs.run_parts(parts.size(), [&](std::size_t i) { read_part(path, parts[i]); });
  std::vector<const part_outcome*> outcomes;
  std::size_t lines = 0;
  for (const envelope_part& part : parts) {
    outcomes.push_back(&part.outcome);
    lines += part.lines.size();
  }
  throw_first_failure(path, outcomes);
  std::vector<envelope_line> grids;
  grids.reserve(lines);
  for (const envelope_part& part : parts)
    grids.insert(grids.end(), part.lines.begin(), part.lines.end());
  return grids;
}

}  // namespace quorlan
