/*
 * Keeps a folder as a descriptor and the path it was given by, and converts between names in it
 * and paths. Until open() succeeds with a path that is not empty, AT_FDCWD and an empty path stand
 * for the working folder.
 */
#include "text/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "text/file_identity.h"
#include "text/resolved_path.h"

namespace quorlan {

output_folder::~output_folder() {
  if (fd_ != AT_FDCWD) ::close(fd_);
}

int output_folder::open(const std::string& path) {
  if (path.empty()) return 0;
  // EEXIST may also mean a plain file, which O_DIRECTORY below refuses.
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  // A folder that cannot be searched cannot hold the results; looking up
  // "." in it asks for that right, as entering it would.
  int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd < 0) return errno;
  if (::fstatat(fd, ".", &info, 0) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  path_ = path;
  return 0;
}

std::string output_folder::path_of(std::string_view name) const {
  if (path_.empty()) return std::string(name);
  std::string path = path_;
  // Both "res" and "res/" give "res/a.out" for "a.out".
  if (!path.ends_with('/')) path += '/';
  return path.append(name);
}

std::string output_folder::name_of(const std::string& path) const {
  std::optional<std::filesystem::path> whole = resolved_path(path);
  struct stat here, there;
  // The parent is matched by file identity, not by text, so another spelling of this folder still
  // counts.
  if (!whole || ::fstatat(fd_, ".", &here, 0) != 0 ||
      ::stat(whole->parent_path().c_str(), &there) != 0 || !file_identity::of(here).is(there)) {
    return {};
  }
  return whole->filename();
}

const output_folder& working_folder() {
  static const output_folder working;
  return working;
}

}  // namespace quorlan
