#include "text/safe_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "text/standard_streams.h"
#include "text/temporary_names.h"
#include "text/write_all.h"

namespace quorlan {

namespace {

// As the kernel allows when it follows links itself.
constexpr int most_links_followed = 40;

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The text of the link at `path`; empty with errno set when it cannot be read.
std::string link_text(const std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < text.size()) return {text.data(), text.data() + length};
    text.resize(2 * text.size());
  }
}

// Whether the link at `path` is one of /proc's links to an open file
// (/dev/stdout leads to one): its text ("pipe:[7]", or the name of a file
// opened for appending) says what the file is, not where to write.
bool is_a_descriptor_link(const std::string& path) {
  std::string folder = folder_of(path);
  struct statfs system;
  return ::statfs(folder.empty() ? "." : folder.c_str(), &system) == 0 &&
         system.f_type == PROC_SUPER_MAGIC;
}

// The name that the links starting at `path` lead to, which need not
// exist, or the descriptor link they reach (`descriptor` then set).
int follow_links(std::string& path, bool& descriptor) {
  descriptor = false;
  for (int followed = 0; followed <= most_links_followed; ++followed) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    descriptor = is_a_descriptor_link(path);
    if (descriptor) return 0;
    std::string target = link_text(path);
    if (target.empty()) return errno;
    path = target.front() == '/' ? target : folder_of(path) + target;
  }
  return ELOOP;
}

// Whether `folder`, links resolved, is the descriptor folder of this
// process (/proc/PID/fd) or of one of its threads (/proc/PID/task/TID/fd),
// which share one table of descriptors.
bool is_own_descriptor_folder(const std::string& folder) {
  char real[PATH_MAX];
  if (::realpath(folder.c_str(), real) == nullptr) return false;
  std::string_view resolved = real;
  std::string process = "/proc/" + std::to_string(::getpid());
  if (!resolved.starts_with(process) || !resolved.ends_with("/fd")) return false;
  std::string_view between = resolved.substr(process.size());
  between.remove_suffix(3);
  if (between.empty()) return true;
  if (!between.starts_with("/task/") || between.size() == 6) return false;
  between.remove_prefix(6);
  return std::all_of(between.begin(), between.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The descriptor of this process that the link at `path`, in
// /proc/self/fd (where /dev/fd and /dev/stdout lead) or a thread's, stands
// for; -1 for any other link.
int own_descriptor(const std::string& path) {
  std::string folder = folder_of(path);
  if (!is_own_descriptor_folder(folder)) return -1;
  const char* number = path.c_str() + folder.size();
  const char* end = path.c_str() + path.size();
  int fd = -1;
  auto [last, error] = std::from_chars(number, end, fd);
  return error == std::errc{} && last == end ? fd : -1;
}

// The permissions a new file gets from the process's umask.
unsigned new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

safe_output::~safe_output() { abandon(); }

int safe_output::open(const std::string& path) {
  abandon();
  target_ = path;
  bool descriptor = false;
  if (int error = follow_links(target_, descriptor)) return error;
  struct stat info;
  if (::stat(target_.c_str(), &info) != 0) {
    return errno == ENOENT && !descriptor ? open_beside(target_, new_file_mode()) : errno;
  }
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (descriptor) return open_descriptor(target_);
  if (!S_ISREG(info.st_mode)) return open_in_place(target_, O_TRUNC);
  // Renaming would replace a file that writing to could not change.
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return open_beside(target_, info.st_mode & 07777);
}

// The program's own descriptor is written itself, at its place; another
// process's file after what it holds.
int safe_output::open_descriptor(const std::string& path) {
  int own = own_descriptor(path);
  if (own < 0) return open_in_place(path, O_APPEND);
  // One of the program's own files is no output it was given.
  if (!given_at_start(own)) return ENOENT;
  fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return errno;
  writing_ = path;
  in_place_ = true;
  return 0;
}

int safe_output::open_in_place(const std::string& path, int how) {
  // A FIFO waits here for its reader, as any writer to it does.
  fd_ = ::open(path.c_str(), O_WRONLY | how | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return errno;
  writing_ = path;
  in_place_ = true;
  return 0;
}

int safe_output::open_beside(const std::string& path, unsigned mode) {
  std::size_t slash = path.rfind('/');
  writing_ =
      folder_of(path) + "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  fd_ = make_remembered_temporary(writing_, O_CLOEXEC, temporary_);
  if (fd_ < 0) return errno;
  in_place_ = false;
  if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
    int error = errno;
    abandon();
    return error;
  }
  return 0;
}

int safe_output::write(std::string_view bytes) {
  return write_all(fd_, bytes.data(), bytes.size());
}

int safe_output::commit() {
  int closed = ::close(fd_);
  fd_ = -1;
  int error = closed == 0 ? 0 : errno;
  if (!in_place_ && error == 0 && ::rename(writing_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0 && !in_place_) ::unlink(writing_.c_str());
  forget_temporary(std::exchange(temporary_, -1));
  writing_.clear();
  return error;
}

void safe_output::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!in_place_) ::unlink(writing_.c_str());
  forget_temporary(std::exchange(temporary_, -1));
  writing_.clear();
}

}  // namespace quorlan
