/*
 * Creates one temporary folder per process and fills and clears it for the fuzz targets. Later
 * calls share the path found at the first, so clearing removes the contents but leaves the folder
 * itself.
 */
#include "fuzz_scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace quorlan::fuzzing {

const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path folder = [] {
    // Memory-backed when the machine has it: each input writes a dozen files.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    // mkdtemp replaces the X characters inside pattern, so the path is taken from it only
    // afterwards; without a folder no input can run, hence the abort.
    std::string pattern = (base / "quorlan-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void empty_folder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path());
  }
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quorlan::fuzzing
