// libFuzzer target: the whole run, from the listing's bytes to every result
// file, in a scratch folder that is emptied after each input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "quorlan.h"
#include "run_state.h"

namespace {

const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path folder = [] {
    // Memory-backed when the machine has it: each input writes a dozen files.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = scratch_folder();
  std::string listing_path = (folder / "model.lis").string();
  {
    std::ofstream listing(listing_path, std::ios::binary);
    listing.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The name is typed at the prompt; the results go to the scratch folder.
  std::string name = listing_path + "\n";
  std::FILE* input = ::fmemopen(name.data(), name.size(), "r");
  std::FILE* console = std::fopen("/dev/null", "w");
  {
    quorlan::run_state state;
    state.console.attach(::fileno(console));
    quorlan::run_options options;
    options.output_folder = folder.string();
    int status = quorlan::run_quorlan(state, options, input);
    if (status != 0 && status != 1) std::abort();
  }
  std::fclose(console);
  std::fclose(input);
  empty_folder(folder);
  return 0;
}
