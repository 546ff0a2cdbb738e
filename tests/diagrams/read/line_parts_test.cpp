#include "diagrams/read/line_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

bool begins_with_a(std::string_view line) { return line.starts_with('A'); }

// Where each part begins, from a plain walk over the lines: the first line
// at or after the part's share for which begins_with_a() holds, none for a
// share that begins the file (of fewer bytes than parts).
std::uint64_t expected_start(const std::string& text, std::size_t count, std::size_t part) {
  if (part == 0) return 0;
  std::uint64_t share = text.size() / count * part;
  if (part >= count || share == 0) return text.size();
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (at >= share && text[at] == 'A') return at;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return text.size();
}

// Lines of many lengths, a few longer than a block of the look for a
// part's start, most not beginning a part, with and without a last line feed.
std::string random_lines(std::mt19937& random, std::size_t lines, bool last_feed) {
  std::uniform_int_distribution<int> length(0, 120);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    int chance = percent(random);
    text += chance < 30 ? 'A' : 'b';
    text.append(static_cast<std::size_t>(chance == 0 ? 100000 : length(random)), 'x');
    if (i + 1 < lines || last_feed) text += '\n';
  }
  return text;
}

TEST(LineParts, FindsEachPartAsAWalkOverTheLinesDoes) {
  std::mt19937 random(17);
  scratch_dir dir;
  for (std::size_t lines : {1, 2, 40, 3000}) {
    for (bool last_feed : {true, false}) {
      std::string text = random_lines(random, lines, last_feed);
      dir.write("lines.txt", text);
      for (std::size_t count : {1, 2, 3, 7, 16, 50, 1000}) {
        SCOPED_TRACE(::testing::Message() << lines << " lines, " << count << " parts");
        std::uint64_t covered = 0;
        for (std::size_t i = 0; i < count; ++i) {
          part_range part =
              part_at_lines(dir.file("lines.txt"), text.size(), count, i, begins_with_a);
          std::uint64_t begin = expected_start(text, count, i);
          ASSERT_EQ(part.begin, begin) << i;
          ASSERT_EQ(part.end, std::max(begin, expected_start(text, count, i + 1))) << i;
          ASSERT_EQ(part.begin, covered) << i;
          covered = part.end;
        }
        EXPECT_EQ(covered, text.size());
      }
    }
  }
}

}  // namespace
}  // namespace quorlan
