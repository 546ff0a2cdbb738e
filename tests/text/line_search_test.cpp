#include "text/line_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorlan {
namespace {

constexpr std::size_t none = std::string_view::npos;

struct search_case {
  std::string_view text;
  std::string_view block;
  std::size_t from;
  std::size_t want;
};

TEST(LineSearch, FindsTheStartOfTheLineHoldingTheText) {
  const search_case cases[] = {
      {"G R I D", "G R I D\n", 0, 0},
      {"G R I D", "   1.0E+00\n      G R I D\n", 0, 11},
      {"G R I D", "G R I D\nG R I D\n", 8, 8},
      {"G R I D", "G R I D\nx\n", 8, none},
      {"G R I D", "G R I\nD\n", 0, none},
      {"G R I D", "xx G R I", 0, none},
      {"G R I D", "ab\ncd G R I Dx", 0, 3},
      {"G R I D", "", 0, none},
      {"G R I D", "G R", 0, none},
      // The anchor (D) occurs where the text does not, and before where it does.
      {"G R I D", "D D\nG R I G R I D\n", 0, 4},
      {"G R I D", "D\nG R I D", 2, 2},
      // Text without letters: the last character is the anchor.
      {"E+01", "1.0E+00\n2.0E+01\n", 0, 8},
      {"1.0", "x\n1.0\n", 0, 2},
      // An empty text is at every line start before the end of the block.
      {"", "ab\ncd\n", 0, 0},
      {"", "ab\ncd\n", 3, 3},
      {"", "ab\n", 3, none},
      // A match at the very end of the block.
      {"AB", "x\nAB", 0, 2},
  };
  for (const search_case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::string(c.block));
    EXPECT_EQ(line_search(c.text).next_line(c.block, c.from), c.want);
  }
}

// The start of the first line at or after `from` holding `text`, one line at a time.
std::size_t line_by_line(std::string_view text, std::string_view block, std::size_t from) {
  while (from < block.size()) {
    std::size_t feed = block.find('\n', from);
    std::size_t end = feed == none ? block.size() : feed + 1;
    if (block.substr(from, end - from).find(text) != none) return from;
    from = end;
  }
  return none;
}

// Blocks of a few letters, a match often cut by a line feed or near the ends.
TEST(LineSearch, AgreesWithALineByLineSearchOnGeneratedBlocks) {
  std::mt19937 random(7);
  const std::string alphabet = "ABE \n1";
  const std::vector<std::string> texts = {"AB", "BA E", "E1", "A", "1 1", "EB A"};
  for (int round = 0; round < 20000; ++round) {
    std::string block(random() % 24, ' ');
    for (char& c : block) c = alphabet[random() % alphabet.size()];
    const std::string& text = texts[random() % texts.size()];
    for (std::size_t from = 0; from <= block.size(); from = block.find('\n', from) + 1) {
      SCOPED_TRACE(text + " in [" + block + "] from " + std::to_string(from));
      ASSERT_EQ(line_search(text).next_line(block, from), line_by_line(text, block, from));
      if (block.find('\n', from) == none) break;
    }
  }
}

}  // namespace
}  // namespace quorlan
