// The scratch folder of a fuzz target: made once, memory-backed where the
// machine has /dev/shm, and emptied after each input.
#pragma once

#include <filesystem>
#include <string_view>

namespace quorlan::fuzzing {

// Makes the folder at the first call.
const std::filesystem::path& scratch_folder();

void empty_folder(const std::filesystem::path& folder);

void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quorlan::fuzzing
