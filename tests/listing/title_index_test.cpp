#include "listing/title_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

constexpr std::string_view grid = "G R I D";
constexpr std::string_view beam = "B E A M";

// The start of every line that holds `title`, line by line.
std::vector<std::uint64_t> lines_holding(const std::string& listing, std::string_view title) {
  std::vector<std::uint64_t> starts;
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t feed = listing.find('\n', start);
    std::size_t end = feed == std::string::npos ? listing.size() : feed + 1;
    if (std::string_view(listing).substr(start, end - start).find(title) != std::string::npos)
      starts.push_back(start);
    start = end;
  }
  return starts;
}

// Titles at the edges of the index's reads: across the end of a 1 MiB
// block, within lines longer than a block, twice in a line, after a NUL,
// on a last line without a line feed.
std::string tricky_listing() {
  std::mt19937 random(5);
  std::string text;
  auto filler = [&](std::size_t bytes) {
    while (bytes > 0) {
      std::size_t line = std::min<std::size_t>(bytes, 1 + random() % 120);
      text.append(line - 1, 'x').push_back('\n');
      bytes -= line;
    }
  };
  constexpr std::size_t block = listing_reader::default_block_size;
  filler(block - 3);
  text.append("G R I D across a block\n");
  filler(block / 2);
  text.append(3 * block, 'y').append(" B E A M at the end of a long line\n");
  text.append("B E A M and G R I D, and G R I D twice\n");
  text.append(std::string("NUL\0G R I D", 11)).append("\n");
  filler(1000);
  text.append("last B E A M");
  return text;
}

TEST(TitleIndex, FindsEveryLineThatHoldsATitle) {
  const std::string listings[] = {tricky_listing(), "", "G R I D", "no title\n"};
  for (const std::string& listing : listings) {
    testing::scratch_dir dir;
    dir.write("listing", listing);
    listing_reader reader;
    ASSERT_TRUE(reader.open(dir.file("listing")));
    executor jobs;
    title_index index(jobs);
    index.start(reader, {grid, beam});
    for (std::string_view title : {grid, beam}) {
      const std::vector<std::uint64_t>* found = index.lines_holding(title);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, lines_holding(listing, title)) << title;
    }
    EXPECT_EQ(index.lines_holding("F O R C E S"), nullptr);
    jobs.join();
  }
}

TEST(TitleIndex, HasNoneWhenNeverStarted) {
  executor jobs;
  title_index index(jobs);
  EXPECT_EQ(index.lines_holding(grid), nullptr);
}

}  // namespace
}  // namespace quorlan
