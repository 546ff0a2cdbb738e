// A file that appears whole or not at all: it is written under a temporary
// name in its own folder and renamed over its name once complete, so that
// a run that fails leaves neither a half-written file nor the temporary one,
// and an earlier file is replaced only by a complete one.
#pragma once

#include <string>

namespace quorlan {

class whole_file {
 public:
  // Creates the empty temporary file; throws cannot_create.
  explicit whole_file(std::string path);
  // Removes the temporary file unless it was committed.
  ~whole_file();
  whole_file(const whole_file&) = delete;
  whole_file& operator=(const whole_file&) = delete;

  const std::string& path() const { return path_; }
  const std::string& temporary() const { return temporary_; }
  // Renames the temporary file over the path; throws cannot_write.
  void commit();

 private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace quorlan
