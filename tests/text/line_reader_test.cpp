#include "text/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

using namespace std::string_literals;

const std::string long_line(100000, 'x');
// Line ends of every kind, a NUL (which is only a byte here), an empty line,
// a line longer than any block and a last line without its line feed.
const std::string text = "first\r\n\nsecond\n"s + long_line + "\nwith\0nul\nlast without feed"s;
const std::vector<std::string> text_lines = {"first\r\n",      "\n",           "second\n",
                                             long_line + "\n", "with\0nul\n"s, "last without feed"};

const std::size_t block_sizes[] = {0, 1, 2, 7, 4096, line_reader::default_block_size};

class file_descriptor {
 public:
  explicit file_descriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
  ~file_descriptor() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Every block size, and both ways of reading, must give the same lines,
// whatever boundary a line crosses.
TEST(LineReader, GivesTheSameLinesAtEveryBlockSizeReadInTurnOrAtOffsets) {
  testing::scratch_dir dir;
  dir.write("file", text);
  for (line_reader::reads how : {line_reader::reads::in_turn, line_reader::reads::at_offsets}) {
    for (std::size_t block : block_sizes) {
      SCOPED_TRACE(block);
      file_descriptor fd(dir.file("file"));
      line_reader reader(block);
      reader.start(fd.get(), 0, how);
      std::vector<std::string> seen;
      std::vector<std::uint64_t> starts;
      std::string_view line;
      for (std::uint64_t at = reader.offset(); reader.next_line(line); at = reader.offset()) {
        seen.emplace_back(line);
        starts.push_back(at);
      }
      EXPECT_EQ(seen, text_lines);
      EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 7, 8, 15, 100016, 100025}));
      EXPECT_FALSE(reader.next_line(line));
    }
  }
}

// Whole lines at a time: together they are the file, each piece ends a
// line, and where each starts is known from the position.
TEST(LineReader, HandsOutWholeLinesABlockAtATime) {
  testing::scratch_dir dir;
  dir.write("file", text);
  for (std::size_t block : block_sizes) {
    SCOPED_TRACE(block);
    file_descriptor fd(dir.file("file"));
    line_reader reader(block);
    reader.start(fd.get(), 8, line_reader::reads::at_offsets);
    std::string joined;
    for (std::string_view lines = reader.next_lines(); !lines.empty();
         lines = reader.next_lines()) {
      EXPECT_EQ(reader.offset() - lines.size(), 8 + joined.size());
      bool last = reader.offset() == text.size();
      EXPECT_TRUE(last || lines.ends_with('\n')) << lines.substr(0, 20);
      joined.append(lines);
    }
    EXPECT_EQ(joined, text.substr(8));
  }
}

// A token that crosses a block's end stays whole; a seek goes back to a
// line start, with or without reading again.
TEST(LineReader, KeepsATokenAcrossBlocksAndSeeksToALineStart) {
  testing::scratch_dir dir;
  dir.write("file", "12345678\nab\n");
  file_descriptor fd(dir.file("file"));
  line_reader reader(3);
  reader.start(fd.get(), 0, line_reader::reads::in_turn);
  reader.start_token();
  for (int i = 0; i < 8; ++i) {
    if (reader.buffered().empty()) {
      ASSERT_TRUE(reader.fill());
    }
    reader.skip(1);
  }
  EXPECT_EQ(reader.token(), "12345678");
  std::string_view line;
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(line, "\n");
  for (std::uint64_t at : {std::uint64_t{9}, std::uint64_t{0}, std::uint64_t{9}}) {
    SCOPED_TRACE(at);
    reader.seek(at);
    EXPECT_EQ(reader.offset(), at);
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(line, at == 0 ? "12345678\n" : "ab\n");
  }
}

TEST(LineReader, ThrowsTheReasonOfAReadThatFails) {
  testing::scratch_dir dir;
  file_descriptor folder(dir.path());
  for (line_reader::reads how : {line_reader::reads::in_turn, line_reader::reads::at_offsets}) {
    line_reader reader;
    reader.start(folder.get(), 0, how);
    std::string_view line;
    try {
      reader.next_line(line);
      ADD_FAILURE() << "a folder was read";
    } catch (const read_error& failed) {
      EXPECT_EQ(failed.error, EISDIR);
    }
  }
}

}  // namespace
}  // namespace quorlan
