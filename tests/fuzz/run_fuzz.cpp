// libFuzzer target: the whole run, from the listing's bytes to every result
// file, in a scratch folder that is emptied after each input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_scratch.h"
#include "quorlan.h"
#include "run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = quorlan::fuzzing::scratch_folder();
  std::string listing_path = (folder / "model.lis").string();
  quorlan::fuzzing::write_file(listing_path,
                               std::string_view(reinterpret_cast<const char*>(data), size));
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
  quorlan::fuzzing::empty_folder(folder);
  return 0;
}
