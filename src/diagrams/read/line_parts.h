// A result file cut into parts that are read side by side, each of whole
// lines: where the parts begin, and the first failure of a line in file
// order once every part was read, numbered in the whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "diagrams/read/line_blocks.h"

namespace quorlan {

// The lines that start in bytes [begin, end) of a file.
struct part_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// What stops a part: a line that cannot be read, or the file itself.
struct part_failure {
  std::uint64_t line = 0;  // in the part, from 1; 0 for a failure of the file
  std::string message;
};

// A part's end as its reader left it: its lines, and its failure if any.
struct part_outcome {
  std::uint64_t lines = 0;
  std::optional<part_failure> failure;
};

// The size of a file to read in parts (0 when it is not a regular file)
// and how many parts to read it in.
struct part_plan {
  std::uint64_t size = 0;
  std::size_t count = 1;
};

// `parts_asked` parts when it is not 0, else one for each `smallest_part`
// bytes, at most one a processor: the caller's thread only hands out work
// besides. Throws diagrams_failure when `path` cannot be looked at.
part_plan plan_parts(const executor& jobs, const std::string& path, std::size_t parts_asked,
                     std::uint64_t smallest_part);

// Part `i` of `count` parts of about equal size of the `size` bytes of
// `path`: each but the first begins at the first line in or after its share
// for which `begins` holds, so that no part begins where the lines that
// belong together would be split, and ends where the next begins; a share
// without such a line gives an empty part. Each part is found on its own,
// by whichever thread reads it. Throws diagrams_failure when the file
// cannot be read.
part_range part_at_lines(const std::string& path, std::uint64_t size, std::size_t count,
                         std::size_t i, const std::function<bool(std::string_view)>& begins);

// The lines of `range`, read in large blocks.
line_blocks open_part(const std::string& path, const part_range& range);
// Every line of the file, in blocks of a part's size: for a file read as
// one part beside the parts of another.
line_blocks open_whole(const std::string& path);

// Throws the first failure of `parts`, in file order, as diagrams_failure.
void throw_first_failure(const std::string& path, const std::vector<const part_outcome*>& parts);

}  // namespace quorlan
