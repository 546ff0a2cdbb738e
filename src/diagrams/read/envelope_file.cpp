#include "diagrams/read/envelope_file.h"

#include <algorithm>
#include <cstddef>

#include "diagrams/diagrams_failure.h"

namespace quorlan {

namespace {

// Smaller parts cost more to start than they save: a part is some 5,000 grids.
constexpr std::uint64_t smallest_part = std::uint64_t{256} << 10;

// The shortest line quorlan writes, of a one-digit id and positive reals:
// what a part of the file holds at most is its size over this.
constexpr std::size_t shortest_line = [] {
  std::size_t length = 1 + envelope_layout.tail.size() + 1;
  for (std::string_view text : envelope_layout.before) length += text.size();
  return length + envelope_layout.reals * static_cast<std::size_t>(envelope_layout.real_width);
}();

}  // namespace

envelope_reading::envelope_reading(const executor& jobs, const std::string& path,
                                   std::size_t parts_asked)
    : path_(path) {
  auto [size, count] = plan_parts(jobs, path, parts_asked, smallest_part);
  size_ = size;
  whole_ = count == 1 || size == 0;
  // A file that cannot be opened fails here, before the summary is looked at.
  if (!whole_) line_blocks opened(path, 1);
  parts_.resize(whole_ ? 1 : count);
}

void envelope_reading::read_part(std::size_t i) {
  part& read = parts_[i];
  try {
    part_range range = whole_ ? part_range{}
                              : part_at_lines(path_, size_, parts_.size(), i,
                                              [](std::string_view) { return true; });
    line_blocks file = whole_ ? open_whole(path_) : open_part(path_, range);
    read.lines.reserve((range.end - range.begin) / shortest_line + 1);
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

void envelope_reading::make_room() {
  if (parts_.size() > 1) room_.resize(size_ / shortest_line + 1);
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
    grids = std::move(room_);
    grids.resize(count);  // within the room made, unless lines shorter than quorlan's
    auto at = grids.begin();
    for (const part& each : parts_) at = std::copy(each.lines.begin(), each.lines.end(), at);
  }
  parts_ = {};  // their memory goes before the summary's reading takes its own
  return grids;
}

std::vector<envelope_line> read_envelopes(executor& jobs, const std::string& path,
                                          std::size_t parts) {
  envelope_reading reading(jobs, path, parts);
  jobs.run_parts(reading.parts() + 1, [&](std::size_t i) {
    if (i < reading.parts()) {
      reading.read_part(i);
    } else {
      reading.make_room();
    }
  });
  reading.check();
  return reading.lines();
}

}  // namespace quorlan
