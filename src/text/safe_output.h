// An output written by name that never leaves a half-written file behind
// and never replaces what it should write to:
// - a regular file, or nothing, at the name: the bytes go to a temporary
//   file in the same folder, renamed over the name when complete, with the
//   mode of the file it replaces (a new file gets the umask's);
// - a symbolic link: the same for the file it leads to, in that file's
//   folder; the link stays;
// - anything else (a terminal, a device, a FIFO): written in place, never
//   replaced;
// - a link of /proc to an open file (/dev/stdout, /dev/fd/3): the
//   program's own descriptor, written itself at its place, or another
//   process's file, written in place after what it holds.
// Every call returns 0 or the errno that stopped it.
#pragma once

#include <string>
#include <string_view>

namespace quorlan {

class safe_output {
 public:
  safe_output() = default;
  // Abandons the output unless it was committed.
  ~safe_output();
  safe_output(const safe_output&) = delete;
  safe_output& operator=(const safe_output&) = delete;

  // Opens the output named `path`: a directory is EISDIR, an existing file
  // that may not be written EACCES, links that lead to each other ELOOP.
  // A link to no file creates the file it names.
  int open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // The descriptor the bytes go to, for writers of their own.
  int fd() const { return fd_; }
  // The name of the file the bytes go to: the temporary file, or the
  // named file itself when it is written in place. A writer that needs a
  // name (a database library) opens this one.
  const std::string& writing_path() const { return writing_; }
  bool in_place() const { return in_place_; }

  // Writes all of `bytes`.
  int write(std::string_view bytes);
  // Closes the file and gives it its name. On failure nothing new is left
  // (a file written in place keeps what reached it).
  int commit();
  // Closes the file and removes the temporary one: the name keeps what it held.
  void abandon();

 private:
  int open_descriptor(const std::string& path);
  int open_in_place(const std::string& path, int how);
  int open_beside(const std::string& path, unsigned mode);

  int fd_ = -1;
  std::string target_;   // the file that gets the bytes, links followed
  std::string writing_;  // target_ itself, or the temporary file beside it
  bool in_place_ = false;
  int temporary_ = -1;  // the temporary file, removed should a signal end the program
};

}  // namespace quorlan
