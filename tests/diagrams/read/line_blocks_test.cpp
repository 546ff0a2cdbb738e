#include "diagrams/read/line_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

// The lines that next() hands out from bytes [begin, end), each with its line feed.
std::string lines_one_by_one(const std::string& path, std::uint64_t begin, std::uint64_t end,
                             std::size_t block_size) {
  line_blocks file(path, begin, end, block_size);
  std::string text;
  std::string_view line;
  while (file.next(line)) text.append(line).append("\n");
  return text;
}

std::string lines_in_blocks(const std::string& path, std::uint64_t begin, std::uint64_t end,
                            std::size_t block_size) {
  line_blocks file(path, begin, end, block_size);
  std::string text;
  std::string_view lines;
  while (file.next_lines(lines)) {
    EXPECT_TRUE(lines.ends_with('\n'));
    text.append(lines);
  }
  return text;
}

// Every part that begins at a line, read in blocks of every size, holds the
// lines that next() hands out: those that begin in it.
TEST(LineBlocks, HandsOutTheLinesThatBeginInAPartInBlocks) {
  scratch_dir dir;
  const std::string content = "a\nbb\n\nccc\nd\neeeeeeeeeeee\nf\n";
  dir.write("lines", content);
  const std::string path = dir.file("lines");
  for (std::uint64_t begin = 0; begin < content.size(); ++begin) {
    if (begin > 0 && content[begin - 1] != '\n') continue;
    for (std::uint64_t end = begin + 1; end <= content.size(); ++end) {
      for (std::size_t block : {1, 2, 3, 5, 64}) {
        SCOPED_TRACE(std::to_string(begin) + "-" + std::to_string(end) + " in " +
                     std::to_string(block));
        EXPECT_EQ(lines_in_blocks(path, begin, end, block),
                  lines_one_by_one(path, begin, end, block));
      }
    }
  }
  EXPECT_EQ(lines_in_blocks(path, 2, 7, 3), "bb\n\nccc\n");
}

TEST(LineBlocks, HandsOutTheLastLineWithoutItsFeed) {
  scratch_dir dir;
  dir.write("lines", "a\nbb");
  line_blocks file(dir.file("lines"), 2);
  std::string text;
  std::string_view lines;
  while (file.next_lines(lines)) text.append(lines);
  EXPECT_EQ(text, "a\nbb");
}

}  // namespace
}  // namespace quorlan
