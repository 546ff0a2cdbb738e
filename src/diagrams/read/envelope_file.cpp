#include "diagrams/read/envelope_file.h"

#include <cstddef>

#include "diagrams/diagrams_failure.h"

namespace quorlan {

namespace {

// Smaller parts cost more to start than they save: a part is some 5,000 grids.
constexpr std::uint64_t smallest_part = std::uint64_t{256} << 10;

}  // namespace

envelope_reading::envelope_reading(const executor& jobs, const std::string& path,
                                   std::size_t parts_asked)
    : path_(path) {
  auto [size, count] = plan_parts(jobs, path, parts_asked, smallest_part);
  whole_ = count == 1 || size == 0;
  std::vector<part_range> ranges =
      whole_ ? std::vector<part_range>(1)
             : cut_at_lines(path, size, count, [](std::string_view) { return true; });
  parts_.resize(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) parts_[i].range = ranges[i];
}

void envelope_reading::read_part(std::size_t i) {
  part& read = parts_[i];
  try {
    line_blocks file = whole_ ? open_whole(path_) : open_part(path_, read.range);
    std::string_view text;
    envelope_line line;
    while (file.next(text)) {
      if (!read_envelope_line(text, line)) {
        read.outcome.failure =
            part_failure{file.line_number(), not_a_line_of(output_slot::absolute_values)};
        return;
      }
      read.lines.push_back(line);
    }
    read.outcome.lines = file.line_number();
  } catch (const diagrams_failure& failure) {
    read.outcome.failure = part_failure{0, failure.message};
  }
}

void envelope_reading::check() const {
  std::vector<const part_outcome*> outcomes;
  for (const part& each : parts_) outcomes.push_back(&each.outcome);
  throw_first_failure(path_, outcomes);
}

std::vector<envelope_line> envelope_reading::lines() {
  std::vector<envelope_line> grids;
  if (parts_.size() == 1) {
    grids = std::move(parts_.front().lines);
  } else {
    std::size_t count = 0;
    for (const part& each : parts_) count += each.lines.size();
    grids.reserve(count);
    for (const part& each : parts_) grids.insert(grids.end(), each.lines.begin(), each.lines.end());
  }
  parts_ = {};  // their memory goes before the summary's reading takes its own
  return grids;
}

std::vector<envelope_line> read_envelopes(executor& jobs, const std::string& path,
                                          std::size_t parts) {
  envelope_reading reading(jobs, path, parts);
  jobs.run_parts(reading.parts(), [&](std::size_t i) { reading.read_part(i); });
  reading.check();
  return reading.lines();
}

}  // namespace quorlan
