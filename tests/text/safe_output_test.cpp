/*
 * Drives safe_output through open, write and commit or abandon on names in a scratch folder, then
 * checks what the file system holds. Regular files must be replaced whole at commit, while
 * devices, FIFOs and open descriptors are written in place, which in_place() tells apart. Calls
 * report failure as an errno value and success as 0. Most cases end by listing the folder, so that
 * a leftover temporary file shows up as an extra name.
 */
#include "text/safe_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/beside_work.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

// Uses lstat, so a symbolic link is reported as itself and not as its target. If the call fails,
// the test is marked failed and the zeroed struct is returned, which matches no file type.
struct stat status_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The names in `folder`, sorted and joined by spaces.
std::string names_in(const std::string& folder) {
  // Directory order is unspecified, so the set makes the joined string stable, as in "full null".
  // Names starting with a dot are listed too.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

// Returns the first nonzero error of the three steps, or 0. An early return destroys `out` without
// a commit.
int write_whole(const std::string& path, std::string_view bytes) {
  safe_output out;
  if (int error = out.open(path)) return error;
  if (int error = out.write(bytes)) return error;
  return out.commit();
}

// A character device made in the scratch folder; false, with the reason in
// `why`, where this process may not make one.
bool make_device(const std::string& path, unsigned minor, std::string& why) {
  // Major 1 holds Linux's memory devices: minor 3 is the null device and minor 7 the full one.
  // Creating them normally takes privilege, hence the reason handed back for a skip.
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0) return true;
  why = std::string("mknod of a character device: ") + std::strerror(errno);
  return false;
}

TEST(SafeOutput, ReplacesARegularFileWholeKeepingItsMode) {
  struct row {
    const char* what;
    bool existing;
    mode_t mode;  // of the existing file
  };
  const row rows[] = {{"a new file", false, 0},
                      {"a mode-600 file", true, 0600},
                      {"a mode-640 file", true, 0640},
                      {"a mode-755 file", true, 0755}};
  // Fixes the mode expected of a new file: 0666 & ~022 = 0644. The mask belongs to the whole
  // process, so it is put back after the loop. chmod ignores it, so the existing files get exactly
  // the row's mode.
  mode_t mask = ::umask(022);
  for (const row& each : rows) {
    SCOPED_TRACE(each.what);
    scratch_dir dir;
    std::string page = dir.file("page.html");
    if (each.existing) {
      dir.write("page.html", "old page\n");
      ASSERT_EQ(::chmod(page.c_str(), each.mode), 0);
    }
    safe_output out;
    ASSERT_EQ(out.open(page), 0);
    EXPECT_FALSE(out.in_place());
    // The bytes go to a file in the target's own folder; a rename cannot cross file systems.
    EXPECT_EQ(std::filesystem::path(out.writing_path()).parent_path(), dir.path());
    ASSERT_EQ(out.write("new "), 0);
    ASSERT_EQ(out.write("page\n"), 0);
    // Until the commit the name holds what it held.
    EXPECT_EQ(each.existing ? dir.read("page.html") : "", each.existing ? "old page\n" : "");
    // A new name must not appear before the commit, not even as an empty file.
    EXPECT_EQ(dir.exists("page.html"), each.existing);
    ASSERT_EQ(out.commit(), 0);
    EXPECT_EQ(dir.read("page.html"), "new page\n");
    // The mask 07777 drops the file type bits from st_mode, so a 0600 file compares as 0600.
    EXPECT_EQ(status_of(page).st_mode & 07777, each.existing ? each.mode : 0644);
    EXPECT_EQ(names_in(dir.path()), "page.html");
  }
  ::umask(mask);
}

// Covers both ways to give up: destruction after a partial write over an existing file, and
// abandon() on a name that did not exist, which must not come into being.
TEST(SafeOutput, AbandonedLeavesTheNameAsItWas) {
  scratch_dir dir;
  dir.write("page.html", "old page\n");
  {
    safe_output out;
    ASSERT_EQ(out.open(dir.file("page.html")), 0);
    ASSERT_EQ(out.write("half a pa"), 0);
  }  // destroyed without a commit
  {
    safe_output out;
    ASSERT_EQ(out.open(dir.file("new.html")), 0);
    out.abandon();
  }
  EXPECT_EQ(dir.read("page.html"), "old page\n");
  EXPECT_EQ(names_in(dir.path()), "page.html");
}

TEST(SafeOutput, WritesThroughALinkAndKeepsIt) {
  struct row {
    const char* what;
    const char* link_text;  // from the folder "links"
    bool target_exists;
  };
  const row rows[] = {{"a relative link", "../pages/page.html", true},
                      {"a link to a link", "second", true},
                      {"a link to no file", "../pages/page.html", false}};
  mode_t mask = ::umask(022);
  for (const row& each : rows) {
    SCOPED_TRACE(each.what);
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("links"));
    std::filesystem::create_directory(dir.file("pages"));
    if (each.target_exists) {
      dir.write("pages/page.html", "old page\n");
      ASSERT_EQ(::chmod(dir.file("pages/page.html").c_str(), 0600), 0);
    }
    // "second" is kept only for the row that goes through it, giving the chain links/page.html,
    // links/second, pages/page.html. The other rows remove it and point at the page directly.
    ASSERT_EQ(::symlink("../pages/page.html", dir.file("links/second").c_str()), 0);
    if (std::string(each.link_text) != "second") {
      std::filesystem::remove(dir.file("links/second"));
    }
    ASSERT_EQ(::symlink(each.link_text, dir.file("links/page.html").c_str()), 0);

    safe_output out;
    ASSERT_EQ(out.open(dir.file("links/page.html")), 0);
    EXPECT_FALSE(out.in_place());
    // Link text is relative to the link's folder, and paths compare by their parts without
    // resolving "..", so the expected folder is spelled "links/../pages".
    EXPECT_EQ(std::filesystem::path(out.writing_path()).parent_path(),
              std::filesystem::path(dir.file("links/../pages")));
    ASSERT_EQ(out.write("new page\n"), 0);
    ASSERT_EQ(out.commit(), 0);

    EXPECT_TRUE(S_ISLNK(status_of(dir.file("links/page.html")).st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("links/page.html")), each.link_text);
    EXPECT_EQ(dir.read("pages/page.html"), "new page\n");
    // An existing target keeps its 0600; the dangling link's target is created with 0666 & ~022 =
    // 0644.
    EXPECT_EQ(status_of(dir.file("pages/page.html")).st_mode & 07777,
              each.target_exists ? 0600u : 0644u);
    EXPECT_EQ(names_in(dir.file("pages")), "page.html");
  }
  ::umask(mask);
}

TEST(SafeOutput, WritesADeviceInPlaceAndReportsItsFailure) {
  scratch_dir dir;
  std::string why;
  std::string full = dir.file("full");
  std::string null = dir.file("null");
  if (!make_device(full, 7, why) || !make_device(null, 3, why)) GTEST_SKIP() << why;

  safe_output out;
  ASSERT_EQ(out.open(full), 0);
  EXPECT_TRUE(out.in_place());
  EXPECT_EQ(out.writing_path(), full);
  // The full device fails each write with ENOSPC, and the error must come from write itself,
  // before any commit.
  EXPECT_EQ(out.write("a page\n"), ENOSPC);
  out.abandon();
  EXPECT_EQ(write_whole(null, "a page\n"), 0);

  // Still character devices: neither was replaced by a regular file.
  for (const std::string& device : {full, null}) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(S_ISCHR(status_of(device).st_mode));
  }
  EXPECT_EQ(names_in(dir.path()), "full null");
}

TEST(SafeOutput, WritesAFifoInPlace) {
  scratch_dir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until the other end is opened too, so the reader has to run alongside
  // write_whole. It reads to end of file, which comes once the writing end is closed.
  testing::beside_work reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  EXPECT_EQ(write_whole(fifo, "a page\n"), 0);
  // `received` is filled by the reader, so it may be looked at only after this wait.
  reader.wait();
  EXPECT_EQ(received, "a page\n");
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
  EXPECT_EQ(names_in(dir.path()), "fifo");
}

// /dev/fd/N and /proc/self/fd/N (where /dev/stdout leads) name an open
// file, which gets the bytes after what it holds, as writing to the
// descriptor would: a file is never replaced, a pipe is written.
TEST(SafeOutput, WritesAnOpenDescriptorsFileInPlace) {
  scratch_dir dir;
  dir.write("log", "kept\n");
  int log = ::open(dir.file("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(log, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  // The first two names lead to the same log, which therefore gains two lines; the third is the
  // pipe's writing end.
  for (const std::string& name :
       {"/dev/fd/" + std::to_string(log), "/proc/self/fd/" + std::to_string(log),
        "/dev/fd/" + std::to_string(pipe_ends[1])}) {
    SCOPED_TRACE(name);
    safe_output out;
    ASSERT_EQ(out.open(name), 0);
    EXPECT_TRUE(out.in_place());
    EXPECT_EQ(out.write("a page\n"), 0);
    EXPECT_EQ(out.commit(), 0);
  }
  EXPECT_EQ(dir.read("log"), "kept\na page\na page\n");
  EXPECT_EQ(names_in(dir.path()), "log");
  char received[16] = {};
  // "a page\n" is 7 bytes, and the zeroed buffer keeps the text terminated for the string
  // comparison.
  EXPECT_EQ(::read(pipe_ends[0], received, sizeof received), 7);
  EXPECT_STREQ(received, "a page\n");
  for (int fd : {log, pipe_ends[0], pipe_ends[1]}) ::close(fd);

  // The descriptor itself is written, where no name could open its file
  // again (a socket) and where it may not be written (one read-only).
  int socket_ends[2];
  // Non-blocking, so that if nothing was written the read below fails at once instead of hanging
  // the test.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, socket_ends), 0);
  EXPECT_EQ(write_whole("/dev/fd/" + std::to_string(socket_ends[0]), "a page\n"), 0);
  char from_socket[16] = {};
  EXPECT_EQ(::read(socket_ends[1], from_socket, sizeof from_socket), 7);
  EXPECT_STREQ(from_socket, "a page\n");
  int read_only = ::open(dir.file("log").c_str(), O_RDONLY | O_CLOEXEC);
  // EBADF is what writing to a read-only descriptor gives. Opening the log afresh by name could
  // have succeeded and changed it.
  EXPECT_EQ(write_whole("/dev/fd/" + std::to_string(read_only), "a page\n"), EBADF);
  EXPECT_EQ(dir.read("log"), "kept\na page\na page\n");
  for (int fd : {socket_ends[0], socket_ends[1], read_only}) ::close(fd);
}

TEST(SafeOutput, RefusesWhatItCannotWrite) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("folder"));
  // The link names itself, so resolving it never ends and gives ELOOP.
  ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
  struct row {
    std::string name;
    int error;
  };
  const row rows[] = {{dir.file("folder"), EISDIR},
                      {dir.file("loop"), ELOOP},
                      {dir.file("missing/page.html"), ENOENT}};
  for (const row& each : rows) {
    SCOPED_TRACE(each.name);
    safe_output out;
    EXPECT_EQ(out.open(each.name), each.error);
    EXPECT_FALSE(out.is_open());
  }
  EXPECT_EQ(names_in(dir.path()), "folder loop");
}

TEST(SafeOutput, LeavesAFileItMayNotWriteAlone) {
  // Root bypasses the permission check, so EACCES would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  scratch_dir dir;
  dir.write("page.html", "old page\n");
  ASSERT_EQ(::chmod(dir.file("page.html").c_str(), 0444), 0);
  // The folder itself is writable, so a rename over the page would be allowed; the refusal has to
  // come from the file's own 0444 mode.
  EXPECT_EQ(write_whole(dir.file("page.html"), "new page\n"), EACCES);
  EXPECT_EQ(dir.read("page.html"), "old page\n");
  EXPECT_EQ(names_in(dir.path()), "page.html");
}

}  // namespace
}  // namespace quorlan
