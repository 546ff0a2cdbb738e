#include "quorlan.h"

#include <unistd.h>

#include <cctype>

#include "forces/envelope_report.h"
#include "forces/force_pass.h"
#include "listing/element_census.h"
#include "listing/element_table.h"
#include "listing/grid_table.h"
#include "listing/section_scan.h"
#include "run_failure.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

// One word, as scanf's "%s" reads it: leading white space skipped, the word
// ends at the next white space. Empty at the end of input.
std::string read_word(std::FILE* input) {
  int c;
  do c = std::fgetc(input);
  while (c != EOF && std::isspace(c));
  std::string word;
  for (; c != EOF && !std::isspace(c); c = std::fgetc(input)) word += static_cast<char>(c);
  return word;
}

[[noreturn]] void failed_to_open(std::string_view name) {
  run_failure failure;
  print(failure.message, " Failed to open file: %s \n", {name});
  throw failure;
}

// Writes out everything and closes every file; a write that failed is
// reported here, naming the first fixed file that failed, else the first
// element file.
bool finish_outputs(run_state& state) {
  std::string failed;
  for (out_file& out : state.files.outputs) {
    if (!out.finish() && failed.empty()) failed = out.name();
  }
  std::string element_failed;
  if (!state.census.files.finish(element_failed) && failed.empty()) failed = element_failed;
  if (failed.empty()) return true;
  print(state.console.text(), " Failed to write file: %s \n", {failed});
  return false;
}

void run_stages(run_state& state, std::FILE* input) {
  open_files(state, input);
  clear_nodes(state);
  // The census reads the whole listing; meanwhile the later passes' titles are found.
  state.titles.start(state.files.listing, {beam_elements_title, grid_points_title});
  element_check(state);
  beam_grids(state);
  grids_position(state);
  print(state.console.text(), "\n Begin output \n", {});
  force_pass(state);
  envelope_report(state);
  closing_listing(state);
}

}  // namespace

void open_files(run_state& state, std::FILE* input) {
  file_set& files = state.files;
  print(state.console.text(), "\n\n Enter input filename: \n", {});
  state.console.flush();  // the prompt must show before we wait for the name
  files.listing_name = read_word(input);
  bool listing_opened = files.listing.open(files.listing_name);
  std::array<bool, output_names.size()> opened{};
  for (std::size_t i = 0; i < output_names.size(); ++i) {
    std::string name(output_names[i]);
    // An output that is the listing itself would destroy it before it is read.
    opened[i] = !names_file(name, files.listing.identity()) && files.outputs[i].create(name);
    files.outputs[i].write_through(state.writer);
  }
  // Every file is opened before any is reported, as users see in the transcript.
  if (!listing_opened) failed_to_open(files.listing_name);
  print(state.console.text(), " File: %s opened. \n", {files.listing_name});
  for (std::size_t i = 0; i < output_names.size(); ++i) {
    if (!opened[i]) failed_to_open(output_names[i]);
    print(state.console.text(), " File: %s opened. \n", {output_names[i]});
  }
}

int run_quorlan(run_state& state, std::FILE* input) {
  print(state.console.text(), "\n quorlan  version 1.1, March 31, 2006 \n", {});
  print(state.console.text(), " Beam forces, moment and shear curves from an analysis listing \n",
        {});
  int status = 0;
  try {
    run_stages(state, input);
  } catch (const run_failure& failure) {
    state.console.text() += failure.message;
    status = 1;
  }
  if (!finish_outputs(state)) status = 1;
  state.console.flush();
  return status;
}

}  // namespace quorlan
