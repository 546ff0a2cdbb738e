// What a run prints and writes, spelled out by hand from the formats: the
// console transcript, its messages and the blocks of grids.out; and a check
// of result files against a table of their texts. Tests build their
// expectations from these, never from what the program printed.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/scratch_run.h"

namespace quorlan::testing {

// The fixed result files, in the order a run opens them after the listing
// and names them at its end.
inline constexpr std::array<std::string_view, 8> fixed_outputs = {
    "beam_summary.out", "BM1.out",   "BM2.out", "shear1.out",
    "shear2.out",       "grids.out", "key.out", "absolute_values.out"};

// The titles the passes look for: a line that holds one starts a section.
inline constexpr std::string_view grids_title = "G R I D   P O I N T   D E F I N I T I O N";
inline constexpr std::string_view beams_title = "B E A M   E L E M E N T   D E F I N I T I O N";
inline constexpr std::string_view forces_title = "F O R C E S   I N   B E A M";
// Title lines of fixture listings, indented as listings print them.
inline const std::string grids_title_line = cat({"      ", grids_title});
inline const std::string beams_title_line = cat({"      ", beams_title});
inline const std::string forces_title_line = cat({"      ", forces_title, "   E L E M E N T S"});

// The banner and its credit line, which every run prints first.
inline constexpr std::string_view banner_lines =
    "\n quorlan  version 1.1, March 31, 2006 \n"
    " Beam forces, moment and shear curves from an analysis listing \n";
// The prompt for the listing's name, unless the command line gives it.
inline constexpr std::string_view prompt_line = "\n\n Enter input filename: \n";
// The banner and the prompt.
std::string console_banner();
// " File: <name> opened. \n"
std::string opened_line(std::string_view name);
// The opened lines of the listing, then of the fixed outputs before
// `failing_output` (of all eight when it is empty).
std::string opened_lines(std::string_view listing_name, std::string_view failing_output = {});
// " Failed to open file: <name> \n"
std::string failed_to_open(std::string_view name);
// " Failed to write file: <name> \n"
std::string failed_to_write(std::string_view name);
// " Failed to read file: <name> \n"
std::string failed_to_read(std::string_view name);
// "\n Error: <what> <id> not found \n", for a grid or an element.
std::string not_found(std::string_view what, std::string_view id);

// The stage headings, in the order a run prints them.
inline constexpr std::string_view census_heading = "\n element check \n";
inline constexpr std::string_view file_names_heading = "\n\n Output filenames \n\n";
inline constexpr std::string_view beam_grids_heading = "\n beam grids \n";
inline constexpr std::string_view grids_heading = "\n grids_position \n";
inline constexpr std::string_view begin_output = "\n Begin output \n";

// The echo of a title line, as read: with its line feed (and carriage
// return) when it has them.
std::string echoed_title(std::string_view line_read);

// The census's line for each element it records, in that order: " <id> \n".
std::string census_lines(std::initializer_list<std::int32_t> ids);
// The line naming a file after "Output filenames" and at the end of a run: " <name> \n".
std::string file_name_line(std::string_view name);
// The lines naming the two files of each element, its .bfa and its .bfb.
std::string element_file_lines(std::initializer_list<std::int32_t> ids);
// "key <row>  <id> <end A grid> <end B grid>  \n": an element as the beam
// element stage lists it, on the console and in key.out.
std::string key_line(int row, std::int32_t id, std::int32_t end_a_grid, std::int32_t end_b_grid);

// What each stage prints after its heading; name only those that print
// something ({.grids = ...}).
struct stage_lines {
  std::string census{};      // force title echoes and one line per element found
  std::string file_names{};  // the element file names
  std::string beam_grids{};  // element title echoes and one key line per element
  std::string grids{};       // grid title echoes
  std::string forces{};      // force title echoes of the force pass
};
// The whole console of a run of `listing_name` that ends normally.
std::string console_of_run(std::string_view listing_name, const stage_lines& stages = {});
// What a normal run prints last: an empty line and the fixed outputs' names.
std::string console_end();

// One grid in grids.out: its id and the four values of its row as written
// (the id again, then x, y and z, with six decimals).
struct grid_block {
  std::string_view id;
  std::array<std::string_view, 4> node;
};
// grids.out for these grids in reading order, numbered from 1.
std::string grids_out(std::initializer_list<grid_block> blocks);

// A result file's name and the whole text it must hold.
struct expected_file {
  std::string_view name;
  std::string text;
};
// Checks each file in `dir` against its text, naming the file that differs.
void expect_files(const scratch_dir& dir, std::initializer_list<expected_file> files);

}  // namespace quorlan::testing
