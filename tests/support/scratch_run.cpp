/*
 * Gives a test a temporary folder of its own and starts the built programs inside it. Inputs go in
 * through write; run_in and run_diagrams each fill a process_request, add the caller's arguments
 * after the program name and hand it to run_process. What the programs leave behind is then
 * checked with read, exists or folder_listing. The folder lives only as long as its scratch_dir,
 * so results must be read before that object goes.
 */
#include "support/scratch_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorlan::testing {

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern must be writable and names the real folder
  // only after the call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

scratch_dir::~scratch_dir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the whole test process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void scratch_dir::write(std::string_view name, std::string_view content) const {
  std::ofstream out(file(name), std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string scratch_dir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  // A file that cannot be opened reads as a marker text, so a comparison fails showing its name;
  // an empty file gives an empty string.
  if (!in) return "<missing " + std::string(name) + ">";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool scratch_dir::exists(std::string_view name) const {
  // symlink_status does not follow links, so a dangling symbolic link still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

run_result run_in(const scratch_dir& dir, const run_options& options) {
  process_request request{.argv = {"quorlan"},
                          .program = QUORLAN_BINARY,
                          .folder = dir.path(),
                          .input = options.input,
                          .out = options.console,
                          .one_processor = options.one_processor,
                          .open_files = options.open_files,
                          // A run that hangs fails its test rather than the whole suite.
                          .seconds_limit = 300};
  request.argv.insert(request.argv.end(), options.arguments.begin(), options.arguments.end());
  process_result run = run_process(request);
  return {run.status, std::move(run.out), std::move(run.err)};
}

run_result run_on(const scratch_dir& dir, std::string_view listing_name) {
  return run_in(dir, {std::string(listing_name) + "\n"});
}

process_result run_diagrams(const std::vector<std::string>& args, const std::string& folder) {
  process_request request{.argv = {"quorlan-diagrams"},
                          .program = QUORLAN_DIAGRAMS_BINARY,
                          .folder = folder,
                          .seconds_limit = 120};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  return run_process(request);
}

std::string folder_listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so without sorting the result could differ between
  // machines. Files "b" and "a" give "a b"; an empty folder gives "".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string lines(std::initializer_list<std::string_view> each) {
  std::string text;
  for (std::string_view line : each) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace quorlan::testing
