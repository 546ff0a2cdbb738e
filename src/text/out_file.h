// A buffered output file: text is appended to an in-memory block that is
// written out in large pieces. A write that fails is remembered, not
// reported, so that the run can name the file when it ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "concurrency/background_writer.h"
#include "text/output_folder.h"

namespace quorlan {

class out_file {
 public:
  static constexpr std::size_t flush_size = std::size_t{1} << 20;

  out_file() = default;
  ~out_file();
  out_file(const out_file&) = delete;
  out_file& operator=(const out_file&) = delete;

  // Creates or truncates `name` in `folder`, as fopen's "w" does: 0, or
  // the errno of the failure.
  int create(const output_folder& folder, const std::string& name);
  // Writes to an open descriptor (the console) under `name`.
  void attach(int fd, const std::string& name);
  // Takes text and writes it nowhere (a console told to be quiet).
  void discard() { discarding_ = true; }
  // Hands full blocks to `writer` instead of writing them here.
  void write_through(background_writer& writer) { writer_ = &writer; }
  const std::string& name() const { return name_; }
  // The name as messages give it: in the folder as the user named it.
  const std::string& path() const { return path_; }

  // Append to text(), then call flush_if_full(), which writes the block when it is large.
  std::string& text() { return buffer_; }
  const std::string& text() const { return buffer_; }
  void flush_if_full() {
    if (buffer_.size() >= flush_size) flush();
  }
  // Writes `piece` after the text before it without copying it: the
  // caller keeps it intact until `done` is destroyed, which may happen
  // on the writer thread.
  void append_borrowed(std::string_view piece, std::function<void()> done);

  void flush();
  // Whether it writes to a regular file, which can be emptied again.
  bool is_regular_file() const;
  // Drops what is kept and, once the writer has written what it was handed,
  // empties the file again: a run that failed leaves it as it was created.
  void empty_again();
  // Writes what is left and closes; false when any write or the close failed.
  bool finish();
  // The errno of the first write or close that failed, or 0.
  int write_error() const { return error_; }

 private:
  int fd_ = -1;
  bool owns_fd_ = false;
  bool discarding_ = false;
  int error_ = 0;
  background_writer* writer_ = nullptr;
  write_failure background_failure_;
  std::string name_;
  std::string path_;
  std::string buffer_;
};

}  // namespace quorlan
