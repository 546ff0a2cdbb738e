/*
 * Times reading a listing while output files already held in memory are written out. Loading those
 * files is a separate call, so its cost stays outside the measurement. The timed part splits one
 * read and the writes over the executor's threads, with wall and CPU time taken around both.
 */
#include "floor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "text/write_all.h"

namespace fs = std::filesystem;

namespace quorlan::bench {

namespace {

[[noreturn]] void failed(const fs::path& path, int error) {
  throw std::system_error(error, std::generic_category(), path.string());
}

std::string whole_file(const fs::path& path) {
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failed(path, errno);
  // One read returns at most about 2 GiB: a large listing's summary is more.
  std::size_t held = 0;
  while (held < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + held, bytes.size() - held);
    if (got <= 0) {
      // A read of 0 here means the file ended before the size taken earlier, and that sets no
      // errno, so EIO stands in. The error is saved first because close may change errno.
      int error = got < 0 ? errno : EIO;
      ::close(fd);
      failed(path, error);
    }
    held += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}

void read_through(const fs::path& listing) {
  int fd = ::open(listing.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failed(listing, errno);
  // One 1 MiB block is reused, so memory use does not grow with the listing.
  std::vector<char> block(std::size_t{1} << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

void write_file(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failed(path, errno);
  // The error is held until the descriptor is closed, since failed throws.
  int error = write_all(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (error != 0) failed(path, error);
}

// RUSAGE_SELF sums all threads of the process, so the difference of two calls can exceed the wall
// time between them.
double cpu_seconds_so_far() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

std::vector<held_file> hold_files(const fs::path& folder) {
  std::vector<held_file> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // is_regular_file follows links, so a link to a file needs the second test to be left out.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files.push_back({entry.path().filename().string(), whole_file(entry.path())});
    }
  }
  return files;
}

floor_time floor_seconds(const fs::path& listing, const std::vector<held_file>& files,
                         const fs::path& into, std::size_t writers, executor& threads) {
  double cpu_before = cpu_seconds_so_far();
  auto start = std::chrono::steady_clock::now();
  // Part 0 reads; part k writes every writers-th file from the (k-1)-th on.
  threads.run_parts(writers + 1, [&](std::size_t part) {
    if (part == 0) return read_through(listing);
    // With 2 writers and 5 files, part 1 writes files 0, 2, 4 and part 2 writes 1, 3: no file is
    // written twice. A part beyond the number of files writes nothing.
    for (std::size_t i = part - 1; i < files.size(); i += writers) {
      write_file(into / files[i].name, files[i].bytes);
    }
  });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, cpu_seconds_so_far() - cpu_before};
}

}  // namespace quorlan::bench
