#include "diagrams/read/line_parts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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

part_plan plan_parts(const executor& jobs, const std::string& path, std::size_t parts_asked,
                     std::uint64_t smallest_part) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) throw file_failure(path, errno);
  part_plan plan;
  plan.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  std::size_t processors = jobs.threads() == 1 ? 1 : jobs.threads() - 1;
  plan.count = parts_asked != 0
                   ? parts_asked
                   : std::clamp<std::uint64_t>(plan.size / smallest_part, 1, processors);
  return plan;
}

part_range part_at_lines(const std::string& path, std::uint64_t size, std::size_t count,
                         std::size_t i, const std::function<bool(std::string_view)>& begins) {
  auto start = [&](std::size_t part) {
    if (part == 0) return std::uint64_t{0};
    std::uint64_t share = size / count * part;
    // A file of fewer bytes than parts is all in the first.
    if (part >= count || share == 0) return size;
    return part_start(path, share, size, begins);
  };
  std::uint64_t begin = start(i);
  return {begin, std::max(begin, start(i + 1))};
}

line_blocks open_part(const std::string& path, const part_range& range) {
  return line_blocks(path, range.begin, range.end, part_block);
}

line_blocks open_whole(const std::string& path) { return line_blocks(path, part_block); }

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
