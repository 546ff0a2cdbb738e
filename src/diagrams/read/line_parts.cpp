#include "diagrams/read/line_parts.h"

#include "diagrams/diagrams_failure.h"

namespace quorlan {

namespace {

// Blocks of a part's reads, small enough that parts read side by side do not
// spend their time in the faults of fresh buffers, and of the short reads
// that find where parts start.
constexpr std::size_t part_block = std::size_t{128} << 10;
constexpr std::size_t look_block = std::size_t{64} << 10;

// The start of the first line at or after `target` for which `begins` holds.
std::uint64_t part_start(const std::string& path, std::uint64_t target, std::uint64_t size,
                         const std::function<bool(std::string_view)>& begins) {
  line_blocks file(path, target - 1, size, look_block);
  std::string_view text;
  file.next(text);  // the line that holds byte target - 1
  while (file.next(text)) {
    if (begins(text)) return file.line_offset();
  }
  return size;
}

}  // namespace

std::vector<part_range> cut_at_lines(const std::string& path, std::uint64_t size, std::size_t count,
                                     const std::function<bool(std::string_view)>& begins) {
  std::vector<std::uint64_t> starts = {0};
  for (std::size_t i = 1; i < count; ++i) {
    std::uint64_t start = part_start(path, size / count * i, size, begins);
    if (start > starts.back() && start < size) starts.push_back(start);
  }
  std::vector<part_range> parts(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    parts[i] = {starts[i], i + 1 < starts.size() ? starts[i + 1] : size};
  }
  return parts;
}

line_blocks open_part(const std::string& path, const part_range& range) {
  return line_blocks(path, range.begin, range.end, part_block);
}

void throw_first_failure(const std::string& path, const std::vector<const part_outcome*>& parts) {
  std::uint64_t lines_before = 0;
  for (const part_outcome* part : parts) {
    if (part->failure) {
      if (part->failure->line == 0) throw diagrams_failure{part->failure->message};
      throw line_failure(path, lines_before + part->failure->line, part->failure->message);
    }
    lines_before += part->lines;
  }
}

}  // namespace quorlan
