#include "quorlan.h"

#include <unistd.h>

#include <cctype>

#include "forces/closing_listing.h"
#include "forces/envelope_report.h"
#include "forces/force_pass.h"
#include "listing/beam_grids.h"
#include "listing/element_check.h"
#include "listing/grids_position.h"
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

// Writes out everything and closes every file; a write that failed is
// reported here, naming the first fixed file that failed, else the first
// element file.
bool finish_outputs(run_state& state) {
  std::string failed;
  for (out_file& out : state.outputs) {
    if (!out.finish() && failed.empty()) failed = out.name();
  }
  std::string element_failed = state.census.files.finish();
  if (failed.empty()) failed = element_failed;
  if (failed.empty()) return true;
  state.console.text() += console_message(cannot_write(failed));
  return false;
}

void run_stages(run_state& state, std::FILE* input) {
  open_files(state, input);
  // The census reads the whole listing; meanwhile the later passes' titles are found.
  state.titles.start(state.listing, {beam_elements_title, grid_points_title});
  element_check(state.listing, state.console, state.budget, state.force, state.census);
  beam_grids(state.listing, state.console, state.output(output_slot::key),
             state.titles.lines_holding(beam_elements_title), state.elements);
  grids_position(state.listing, state.console, state.output(output_slot::grids),
                 state.titles.lines_holding(grid_points_title), state.node);
  print(state.console.text(), "\n Begin output \n", {});
  force_pass(
      {state.listing, state.console, state.outputs, state.writer, state.census.files, state.force},
      state.elements, state.node, state.budget);
  envelope_report(state.node, state.output(output_slot::absolute_values));
  closing_listing(state.console);
}

}  // namespace

void open_files(run_state& state, std::FILE* input) {
  print(state.console.text(), "\n\n Enter input filename: \n", {});
  state.console.flush();  // the prompt must show before we wait for the name
  state.listing_name = read_word(input);
  bool listing_opened = state.listing.open(state.listing_name);
  std::array<bool, fixed_output_count> opened{};
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    std::string name(fixed_output_names[i]);
    // An output that is the listing itself would destroy it before it is read.
    opened[i] = !names_file(name, state.listing.identity()) && state.outputs[i].create(name);
    state.outputs[i].write_through(state.writer);
  }
  // Every file is opened before any is reported, as users see in the transcript.
  if (!listing_opened) throw cannot_open(state.listing_name);
  print(state.console.text(), " File: %s opened. \n", {state.listing_name});
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    if (!opened[i]) throw cannot_open(std::string(fixed_output_names[i]));
    print(state.console.text(), " File: %s opened. \n", {fixed_output_names[i]});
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
    state.console.text() += console_message(failure);
    status = 1;
  }
  if (!finish_outputs(state)) status = 1;
  state.console.flush();
  return status;
}

}  // namespace quorlan
