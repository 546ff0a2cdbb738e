#include "quorlan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "creation_overlap.h"
#include "forces/closing_listing.h"
#include "forces/envelope_report.h"
#include "forces/force_pass.h"
#include "listing/beam_grids.h"
#include "listing/element_check.h"
#include "listing/grids_position.h"
#include "listing/section_scan.h"
#include "progress_meter.h"
#include "results/element_files.h"
#include "results/fixed_outputs.h"
#include "run_failure.h"
#include "run_state.h"
#include "text/file_identity.h"
#include "text/output_folder.h"
#include "text/standard_output.h"

namespace quorlan {

namespace {

// One word, as scanf's "%s" reads it: leading white space skipped, the word
// ends at the next white space, and as a C string at a NUL in it. Empty at
// the end of input.
std::string read_word(std::FILE* input) {
  int c;
  do c = std::fgetc(input);
  while (c != EOF && std::isspace(c));
  std::string word;
  for (; c != EOF && !std::isspace(c); c = std::fgetc(input)) word += static_cast<char>(c);
  return word.substr(0, word.find('\0'));
}

// Whether the file at `path` would be one of the run's result files.
bool is_a_result_file_of(const output_folder& folder, const std::string& path) {
  std::string name = folder.name_of(path);
  return std::find(fixed_output_names.begin(), fixed_output_names.end(), name) !=
             fixed_output_names.end() ||
         element_file_id(name).has_value();
}

// The database is created before any result file, so that one it cannot
// be leaves an earlier run's results alone.
void create_database(run_state& state, const run_options& options) {
  const std::string& path = options.database;
  if (path.empty()) return;
  // Renamed over the listing, it would destroy what it was made from, and
  // over a result file, that file; written among the transcript's lines, it
  // would be neither.
  if (names_file(path, state.listing.identity())) throw cannot_create(path, path, is_the_listing);
  if (is_a_result_file_of(state.folder, path)) throw cannot_create(path, path, is_a_result_file);
  if (!options.quiet && leads_to_standard_output(path)) {
    throw cannot_create(path, path, is_the_transcript);
  }
  state.database.emplace(path, state.listing, state.jobs);
}

// Asks for the listing's name unless the command line gave it, opens the
// listing and, only then, creates the eight result files, and reports
// each; throws at the first that cannot be opened.
void open_files(run_state& state, const run_options& options, std::FILE* input) {
  if (options.listing) {
    state.listing_name = *options.listing;
  } else {
    state.console.prompt();
    state.listing_name = read_word(input);
  }
  // A listing that cannot be read leaves the results of an earlier run alone.
  if (state.listing_name.empty()) throw no_listing_name();
  // "-" on the command line is the input, spooled: every pass reads the listing from its start.
  bool from_input = options.listing && state.listing_name == "-";
  if (!(from_input ? state.listing.open_copy_of(::fileno(input))
                   : state.listing.open(state.listing_name))) {
    throw cannot_open(state.listing_name, state.listing.open_error());
  }
  if (int error = state.folder.open(options.output_folder)) {
    throw cannot_make_folder(options.output_folder, error);
  }
  create_database(state, options);
  state.census.files.set_folder(state.folder);
  std::array<int, fixed_output_count> errors{};
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    std::string name(fixed_output_names[i]);
    // An output that is the listing itself would destroy it before it is read.
    errors[i] = names_file(name, state.listing.identity(), state.folder.fd())
                    ? is_the_listing
                    : state.outputs[i].create(state.folder, name);
    if (errors[i] == 0) ++state.files_created;
    state.outputs[i].write_through(state.writer);
  }
  // Every result file is opened before any is reported, as users see in the transcript.
  state.console.file_opened(state.listing_name);
  for (std::size_t i = 0; i < fixed_output_count; ++i) {
    std::string name(fixed_output_names[i]);
    if (errors[i] != 0) throw cannot_create(name, state.folder.path_of(name), errors[i]);
    state.console.file_opened(name);
  }
}

// The database is filled once the model is read, beside the force pass.
force_rows_sink* begin_database(run_state& state) {
  if (!state.database) return nullptr;
  state.database->write_model(state.listing_name, state.node, state.elements);
  return &*state.database;
}

void warn_without_sections(run_state& state, std::size_t sections, std::string_view title) {
  if (sections == 0) {
    state.standard_error.warn(state.listing_name + " has no '" + std::string(title) + "' section");
  }
}

// Sections without rows (numbers written with a small e, say) would
// otherwise give empty results without a word; the first one is named.
void warn_without_rows(run_state& state, const sections_found& found, std::string_view title) {
  if (!found.first_without_rows) return;
  std::uint64_t line = line_number_at(state.listing, *found.first_without_rows);
  state.standard_error.warn(state.listing_name + ": '" + std::string(title) + "' at line " +
                            std::to_string(line) + " has no rows (a row holds a capital E)");
}

void warn_of_sections(run_state& state, const sections_found& found, std::string_view title) {
  warn_without_sections(state, found.count, title);
  warn_without_rows(state, found, title);
}

// The stages after the census, which may run while its files are made.
void later_stages(run_state& state, progress_meter& progress) {
  progress.start_pass("beam grids");
  warn_of_sections(state,
                   beam_grids(state.listing, state.console, state.output(output_slot::key),
                              state.titles.lines_holding(beam_elements_title), state.elements),
                   beam_elements_title);
  progress.start_pass("grids_position");
  warn_of_sections(state,
                   grids_position(state.listing, state.console, state.output(output_slot::grids),
                                  state.titles.lines_holding(grid_points_title), state.node),
                   grid_points_title);
  state.console.heading(transcript_heading::begin_output);
  progress.start_pass("force pass");
  force_rows_sink* database = begin_database(state);
  force_pass_result forces = force_pass({state.listing, state.console, state.outputs, state.writer,
                                         state.census.files, state.force, database},
                                        state.elements, state.node, state.jobs);
  state.force_lines = forces.force_lines;
  warn_without_rows(state, forces.sections, forces_title);
  envelope_report(state.node, state.output(output_slot::absolute_values));
  closing_listing(state.console);
}

// Whether standard output and standard error are two files, or the
// transcript is not shown: then holding one back does not change how they mix.
bool streams_apart(bool quiet) {
  struct stat out, error;
  return quiet || ::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &error) != 0 ||
         !file_identity::of(out).is(error);
}

void run_stages(run_state& state, const run_options& options, std::FILE* input,
                progress_meter& progress) {
  open_files(state, options, input);
  // The census reads the whole listing; meanwhile the later passes' titles are found.
  state.titles.start(state.listing, {beam_elements_title, grid_points_title});
  progress.start_pass("element check");
  state.census_taken = true;
  sections_found census =
      take_census(state.listing, state.console, state.jobs, state.force, state.census);
  creation_overlap overlap(state, streams_apart(options.quiet));
  try {
    // The census only counts the force sections: the force pass names one without rows.
    warn_without_sections(state, census.count, forces_title);
    later_stages(state, progress);
    overlap.end();
  } catch (...) {
    // A failure to make a file of the census comes first.
    overlap.end();
    throw;
  }
}

// Writes out everything and closes every file; the failure of the first
// fixed file that could not be written, else that of the first element file.
std::optional<run_failure> finish_outputs(run_state& state) {
  std::optional<run_failure> failed;
  for (out_file& out : state.outputs) {
    if (!out.finish() && !failed) failed = cannot_write(out.name(), out.path(), out.write_error());
  }
  std::optional<run_failure> element_failed = state.census.files.finish();
  return failed ? failed : element_failed;
}

// Reports `failure` on the console and, with its reason, on standard error.
void report(run_state& state, const run_failure& failure) {
  state.console.failed(failure);
  bool located = failure.what == run_failure::kind::element_not_found ||
                 failure.what == run_failure::kind::grid_not_found;
  std::uint64_t line = located ? line_number_at(state.listing, failure.row_offset) : 0;
  state.standard_error.say(explanation(failure, state.listing_name, line));
}

void warn_of_earlier_files(run_state& state, const run_options& options) {
  if (!state.census_taken) return;
  file_identity database;
  struct stat info;
  if (!options.database.empty() && ::stat(options.database.c_str(), &info) == 0) {
    database = file_identity::of(info);
  }
  std::size_t others = state.census.files.others_in_folder(database);
  if (others == 0) return;
  std::string folder = options.output_folder.empty() ? "." : options.output_folder;
  state.standard_error.warn(grouped(others) + (others == 1 ? " element file" : " element files") +
                            " of an earlier run " + (others == 1 ? "remains" : "remain") + " in " +
                            folder);
}

// Runs `step`; reports the failure that ends it, and then returns false.
template <class Step>
bool succeeds(run_state& state, Step step) {
  try {
    step();
    return true;
  } catch (const run_failure& failure) {
    report(state, failure);
  } catch (const read_error& failed) {
    report(state, cannot_read(state.listing_name, failed.error));
  } catch (const std::bad_alloc&) {
    report(state, out_of_memory());
  }
  return false;
}

// The database is given its name only when the run has done its job; a
// run that failed lets its writes end untold.
int commit_database(run_state& state, int status) {
  if (!state.database) return status;
  if (status != 0) {
    state.database->abandon();
    return status;
  }
  return succeeds(state, [&] { state.database->commit(); }) ? 0 : 1;
}

bool same_terminal(int one_fd, int other_fd) {
  struct stat one, other;
  return ::isatty(one_fd) == 1 && ::isatty(other_fd) == 1 && ::fstat(one_fd, &one) == 0 &&
         ::fstat(other_fd, &other) == 0 && one.st_rdev == other.st_rdev;
}

}  // namespace

bool shows_progress(progress_shown when, bool quiet, int output_fd, int error_fd) {
  if (when != progress_shown::when_a_terminal) return when == progress_shown::always;
  // A progress line rewritten among the transcript's lines would garble both.
  return ::isatty(error_fd) == 1 && (quiet || !same_terminal(output_fd, error_fd));
}

int run_quorlan(run_state& state, const run_options& options, std::FILE* input) {
  if (options.quiet) state.console.discard();
  progress_meter progress(
      state.standard_error, state.listing,
      shows_progress(options.progress, options.quiet, STDOUT_FILENO, STDERR_FILENO));
  state.console.banner();
  int status = 0;
  if (!succeeds(state, [&] { run_stages(state, options, input, progress); })) status = 1;
  if (!succeeds(state, [&] {
        if (std::optional<run_failure> failed = finish_outputs(state)) throw *failed;
      })) {
    status = 1;
  }
  status = commit_database(state, status);
  // Every job is done before what they use goes.
  if (!succeeds(state, [&] { state.jobs.join(); })) status = 1;
  state.database.reset();  // a database not committed is removed
  warn_of_earlier_files(state, options);
  // A console that cannot be written never stops the run; it is told last.
  if (!state.console.finish()) {
    state.standard_error.say(standard_output_failure(state.console.write_error()));
    status = 1;
  }
  progress.finish({state.node.rows().size(), state.elements.size(), state.force_lines,
                   state.files_created + state.census.files.created()});
  return status;
}

}  // namespace quorlan
