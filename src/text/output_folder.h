// The folder the result files go to, held open so that every file is made
// in it by name, wherever the working folder is, and named in messages by
// the path the user gave it.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>

namespace quorlan {

class output_folder {
 public:
  // The working folder.
  output_folder() = default;
  ~output_folder();
  output_folder(const output_folder&) = delete;
  output_folder& operator=(const output_folder&) = delete;

  // Makes `path` when it is missing (its parent must exist) and opens it:
  // 0, or the errno of the failure. An empty path is the working folder.
  int open(const std::string& path);

  // The descriptor that names are opened at (openat and the like).
  int fd() const { return fd_; }
  // "res/BM1.out" for "BM1.out" in the folder given as "res", and the name
  // alone in the working folder: how messages name a file.
  std::string path_of(std::string_view name) const;
  // The name in this folder of the file that `path` leads to, links
  // followed, or "" when it lies elsewhere.
  std::string name_of(const std::string& path) const;

 private:
  int fd_ = AT_FDCWD;
  std::string path_;
};

// The working folder, for what is not told otherwise.
const output_folder& working_folder();

}  // namespace quorlan
