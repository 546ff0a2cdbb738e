/*
 * Builds the text a run should produce from small pieces, each giving one line or block in the
 * exact spacing of the program. The larger builders join the smaller ones: console_of_run puts the
 * opened lines, the stage headings and the closing names in the order of a run, with each stage's
 * own lines slotted in after its heading. The order of the outputs comes from fixed_outputs alone,
 * so the opened lines and the closing list cannot drift apart.
 */
#include "support/expected_output.h"

#include <gtest/gtest.h>

namespace quorlan::testing {

std::string console_banner() { return cat({banner_lines, prompt_line}); }

std::string opened_line(std::string_view name) { return cat({" File: ", name, " opened. \n"}); }

std::string opened_lines(std::string_view listing_name, std::string_view failing_output) {
  std::string text = opened_line(listing_name);
  for (std::string_view name : fixed_outputs) {
    // The failing output is left out along with those after it. A name that matches none of them,
    // the empty default included, leaves the whole list.
    if (name == failing_output) break;
    text += opened_line(name);
  }
  return text;
}

std::string failed_to_open(std::string_view name) {
  return cat({" Failed to open file: ", name, " \n"});
}

std::string failed_to_write(std::string_view name) {
  return cat({" Failed to write file: ", name, " \n"});
}

std::string failed_to_read(std::string_view name) {
  return cat({" Failed to read file: ", name, " \n"});
}

std::string not_found(std::string_view what, std::string_view id) {
  return cat({"\n Error: ", what, " ", id, " not found \n"});
}

// A line read as "T\n" gives " T\n \n": its own line feed comes first, and the closing blank
// stands on a line of its own.
std::string echoed_title(std::string_view line_read) { return cat({" ", line_read, " \n"}); }

std::string census_lines(std::initializer_list<std::int32_t> ids) {
  std::string text;
  for (std::int32_t id : ids) text += cat({" ", std::to_string(id), " \n"});
  return text;
}

std::string file_name_line(std::string_view name) { return cat({" ", name, " \n"}); }

std::string element_file_lines(std::initializer_list<std::int32_t> ids) {
  std::string text;
  for (std::int32_t id : ids) {
    text +=
        file_name_line(std::to_string(id) + ".bfa") + file_name_line(std::to_string(id) + ".bfb");
  }
  return text;
}

// For example key_line(1, 101, 1, 2) gives "key 1  101 1 2  \n", with two blanks after the row and
// at the end.
std::string key_line(int row, std::int32_t id, std::int32_t end_a_grid, std::int32_t end_b_grid) {
  return cat({"key ", std::to_string(row), "  ", std::to_string(id), " ",
              std::to_string(end_a_grid), " ", std::to_string(end_b_grid), "  \n"});
}

std::string console_of_run(std::string_view listing_name, const stage_lines& stages) {
  return cat({console_banner(), opened_lines(listing_name), census_heading, stages.census,
              file_names_heading, stages.file_names, beam_grids_heading, stages.beam_grids,
              grids_heading, stages.grids, begin_output, stages.forces, console_end()});
}

std::string console_end() {
  std::string text = "\n";
  for (std::string_view name : fixed_outputs) text += file_name_line(name);
  return text;
}

std::string grids_out(std::initializer_list<grid_block> blocks) {
  std::string text;
  int row = 0;
  for (const grid_block& block : blocks) {
    // Rows count from 1 but node columns from 0: the second block starts with i=2 and lists
    // columns 0 to 3.
    text += cat({"\n i=", std::to_string(++row), " \n      grid=", block.id, " \n"});
    for (std::size_t column = 0; column < block.node.size(); ++column) {
      text += cat({"node[i][", std::to_string(column), "]=", block.node[column], " \n"});
    }
  }
  return text;
}

void expect_files(const scratch_dir& dir, std::initializer_list<expected_file> files) {
  // EXPECT lets the loop go on after a difference, so one run reports every file that differs.
  for (const expected_file& file : files) EXPECT_EQ(dir.read(file.name), file.text) << file.name;
}

}  // namespace quorlan::testing
