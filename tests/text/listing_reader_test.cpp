/*
 * Exercises listing_reader on regular files, on a pipe and on inputs it has to refuse. A reader is
 * opened by path or by copying a descriptor, read_line then hands out lines until it returns
 * false, and rewind starts the same content over. Two tests change TMPDIR, which holds for the
 * whole process, so they must not overlap with other work that needs the temporary folder.
 */
#include "text/listing_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/beside_work.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

// Copies each line into a string of its own, so the comparison does not depend on how long the
// bytes behind a view stay valid.
std::vector<std::string> all_lines(const std::string& path, std::size_t block) {
  listing_reader reader(block);
  EXPECT_TRUE(reader.open(path));
  std::vector<std::string> seen;
  std::string_view line;
  while (reader.read_line(line)) seen.emplace_back(line);
  return seen;
}

// Every block size must give the same lines, whatever boundary a line crosses.
TEST(ListingReader, GivesTheSameLinesAtEveryBlockSize) {
  testing::scratch_dir dir;
  std::string long_line(100000, 'x');
  using namespace std::string_literals;
  std::string text = "first\r\n\nsecond\n"s + long_line + "\nwith\0nul\nlast without feed"s;
  dir.write("listing", text);
  // A NUL cuts its line short: "with\0nul\n" is expected as "with", without its line feed, and the
  // next line still begins after that feed.
  const std::vector<std::string> want = {"first\r\n",      "\n",   "second\n",
                                         long_line + "\n", "with", "last without feed"};
  for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7},
                            std::size_t{4096}, listing_reader::default_block_size}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(all_lines(dir.file("listing"), block), want);
  }
}

TEST(ListingReader, RewindsToTheFirstLine) {
  testing::scratch_dir dir;
  dir.write("listing", "one\ntwo\n");
  // With blocks of two bytes, "one\n" alone spans two of them, so rewinding has to return to the
  // file's start and not just to the start of the last block.
  listing_reader reader(2);
  ASSERT_TRUE(reader.open(dir.file("listing")));
  std::string_view line;
  ASSERT_TRUE(reader.read_line(line));
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_FALSE(reader.read_line(line));
  reader.rewind();
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "one\n");
}

// A pipe is read once, to its end, into a file without a name that every
// pass reads again; nothing of it is left in the temporary folder.
TEST(ListingReader, ReadsACopyOfAPipeFromItsStartAgain) {
  // The folder is made before TMPDIR changes, because scratch_dir itself asks for the temporary
  // folder, which TMPDIR decides.
  testing::scratch_dir spool;
  ASSERT_EQ(::setenv("TMPDIR", spool.path().c_str(), 1), 0);
  std::string text = "one\n" + std::string(3 * listing_reader::default_block_size, 'x') + "\nlast";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // A pipe has limited room, so writing a long text before anything reads it would block for good.
  // A write may also take only part of what is left, hence the loop. Closing the write end is what
  // lets the copy reach its end.
  testing::beside_work writer([&] {
    for (std::string_view left = text; !left.empty();) {
      ssize_t written = ::write(ends[1], left.data(), left.size());
      if (written <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(ends[1]);
  });
  listing_reader reader;
  bool opened = reader.open_copy_of(ends[0]);
  // The writer must finish before the read end closes, since writing to a pipe without a reader
  // raises SIGPIPE.
  writer.wait();
  ::close(ends[0]);
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(opened) << std::strerror(reader.open_error());
  EXPECT_EQ(reader.size(), text.size());
  // An iterator over an empty folder equals the end iterator, so this checks that the spool folder
  // has no entries while the reader is still open.
  EXPECT_EQ(std::filesystem::directory_iterator(spool.path()),
            std::filesystem::directory_iterator());
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::string_view line;
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "one\n");
    ASSERT_TRUE(reader.read_line(line));
    // The extra one is the line feed, which stays part of the line.
    EXPECT_EQ(line.size(), 3 * listing_reader::default_block_size + 1);
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(reader.read_line(line));
    reader.rewind();
  }
}

TEST(ListingReader, ReportsACopyThatCannotBeMade) {
  testing::scratch_dir dir;
  listing_reader reader;
  int closed_end = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);  // a folder cannot be read
  ASSERT_GE(closed_end, 0);
  EXPECT_FALSE(reader.open_copy_of(closed_end));
  EXPECT_EQ(reader.open_error(), EISDIR);
  ::close(closed_end);
  // TMPDIR now names a folder that does not exist, so the expected error comes from making the
  // copy's file, not from standard input.
  ASSERT_EQ(::setenv("TMPDIR", dir.file("missing").c_str(), 1), 0);
  EXPECT_FALSE(reader.open_copy_of(STDIN_FILENO));
  EXPECT_EQ(reader.open_error(), ENOENT);
  ::unsetenv("TMPDIR");
  EXPECT_FALSE(reader.is_open());
}

TEST(ListingReader, RefusesWhatCannotBeReadAgainFromItsStart) {
  testing::scratch_dir dir;
  listing_reader reader;
  EXPECT_FALSE(reader.open(dir.file("missing")));
  EXPECT_FALSE(reader.open(dir.path()));  // a directory
  EXPECT_FALSE(reader.open(""));
  // A directory can be opened read-only by the system call, so refusing it takes more than a
  // failed open; after the refusals the reader must hold nothing.
  EXPECT_FALSE(reader.is_open());
}

TEST(ListingReader, KnowsWhichFileItReads) {
  testing::scratch_dir dir;
  dir.write("listing", "x\n");
  dir.write("other", "y\n");
  listing_reader reader;
  ASSERT_TRUE(reader.open(dir.file("listing")));
  EXPECT_TRUE(names_file(dir.file("listing"), reader.identity()));
  EXPECT_FALSE(names_file(dir.file("other"), reader.identity()));
  // A path that names nothing has to compare as a different file, not as an error.
  EXPECT_FALSE(names_file(dir.file("missing"), reader.identity()));
}

}  // namespace
}  // namespace quorlan
