// The database's file, written by name as every output is (safe_output): a
// file, or nothing, at the name is built under a temporary name in its own
// folder and renamed over it once complete, so that a run that fails leaves
// neither a half-written file nor the temporary one, and an earlier file is
// replaced only by a complete one; a link is written through. A device or
// FIFO at the name gets the complete database's bytes written into it,
// built meanwhile in a temporary file of TMPDIR.
#pragma once

#include <string>

#include "text/safe_output.h"

namespace quorlan {

class whole_file {
 public:
  // Opens the output and creates the empty temporary file; throws cannot_create.
  explicit whole_file(std::string path);
  // Removes the temporary file unless it was committed.
  ~whole_file();
  whole_file(const whole_file&) = delete;
  whole_file& operator=(const whole_file&) = delete;

  const std::string& path() const { return path_; }
  // The file the database is built in, by name.
  const std::string& temporary() const { return temporary_; }
  // Gives the complete file its name; throws cannot_write.
  void commit();

 private:
  std::string path_;
  safe_output output_;
  std::string temporary_;  // beside the path, or in TMPDIR for a device or FIFO
  int spool_ = -1;         // that of TMPDIR, removed should a signal end the program
};

}  // namespace quorlan
