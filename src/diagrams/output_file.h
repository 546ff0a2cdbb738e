// A result written under a temporary name beside its own and renamed into
// place when complete, so that a failed run leaves no half-written file;
// "-" is standard output.
#pragma once

#include <string>
#include <string_view>

namespace quorlan {

class output_file {
 public:
  // Creates the temporary file; throws diagrams_failure when it cannot.
  explicit output_file(std::string path);
  // Removes the temporary file unless it was committed.
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Throws diagrams_failure when the bytes cannot be written.
  void write(std::string_view bytes);
  // Gives the file its name; throws diagrams_failure when it cannot.
  void commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace quorlan
