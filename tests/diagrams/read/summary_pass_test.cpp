#include "diagrams/read/summary_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "diagrams/diagrams_failure.h"
#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/html_page.h"
#include "results/force_lines.h"
#include "support/scratch_run.h"

namespace quorlan {
namespace {

using testing::scratch_dir;

// A summary line as quorlan writes it.
std::string summary_line_text(std::int32_t element, std::int32_t grid, element_end end, double x,
                              const std::vector<double>& forces) {
  force_fields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = exponential_field(forces[i]);
  std::string line;
  append_summary_line(line, end, element, grid, coordinate_fields(x, 0, 0), fields);
  return line;
}

// 300 elements on a line, 14 load cases in which the elements come in a
// shuffled order, and a section that ends after an end-A line.
std::string many_cases() {
  std::mt19937 random(5);
  std::normal_distribution<double> force(0, 100);
  std::vector<std::int32_t> elements(300);
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = static_cast<std::int32_t>(i + 1);
  std::string text;
  for (int load_case = 1; load_case <= 14; ++load_case) {
    std::shuffle(elements.begin(), elements.end(), random);
    for (std::int32_t element : elements) {
      auto forces = [&] {
        return std::vector<double>{
            force(random), force(random), force(random), force(random), 0, 0};
      };
      text += summary_line_text(element, element, element_end::a, element * 0.5, forces());
      if (load_case == 3 && element == 7) continue;
      text +=
          summary_line_text(element, element + 1, element_end::b, element * 0.5 + 0.5, forces());
    }
  }
  return text;
}

grid_index grids_of_the_line() {
  std::vector<envelope_line> grids;
  for (std::int32_t grid = 1; grid <= 301; ++grid) grids.push_back({grid, grid * 0.5, 0, 0});
  return grid_index(std::move(grids));
}

TEST(SummaryPass, GivesTheSamePageWhateverTheNumberOfParts) {
  executor jobs;
  scratch_dir dir;
  dir.write("beam_summary.out", many_cases());
  grid_index grids = grids_of_the_line();
  results_overview whole =
      read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, 1);
  EXPECT_EQ(whole.force_lines, 14u * 600 - 1);
  EXPECT_EQ(whole.load_cases, 14u);
  EXPECT_EQ(whole.elements, 300u);
  std::string page = make_page(whole, "dir");
  member_table members;
  read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, 1, {}, &members);
  structure_model structure = make_structure_model(members, std::nullopt);
  EXPECT_EQ(structure.members.size(), 300u);
  std::string with_structure = make_page(whole, "dir", {{}, {}, &structure});
  EXPECT_NE(with_structure.find("<svg class=\"structure\" data-view=\"xz\""), std::string::npos);
  for (std::size_t parts : {2, 3, 8, 50}) {
    SCOPED_TRACE(parts);
    results_overview cut =
        read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, parts);
    EXPECT_EQ(make_page(cut, "dir"), page);
    member_table cut_members;
    read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, parts, {},
                 &cut_members);
    structure_model cut_structure = make_structure_model(cut_members, std::nullopt);
    EXPECT_EQ(make_page(cut, "dir", {{}, {}, &cut_structure}), with_structure);
  }
}

// The combinations superpose lines kept in different parts in the same
// order, so that their sums, and the page, do not depend on the parts.
TEST(SummaryPass, FormsTheSameCombinationsWhateverTheNumberOfParts) {
  executor jobs;
  scratch_dir dir;
  dir.write("beam_summary.out", many_cases());
  grid_index grids = grids_of_the_line();
  std::vector<load_combination> combinations(2);
  ASSERT_EQ(parse_combination("ULS=1.35*1+1.5*14", combinations[0]), "");
  ASSERT_EQ(parse_combination("W=0.7*9-1.1*4", combinations[1]), "");
  page_options options{{}, combinations};
  results_overview whole = read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns,
                                        nullptr, 1, combinations);
  EXPECT_EQ(whole.cases.count(), 16u);
  EXPECT_EQ(whole.cases.label(15), "ULS");
  EXPECT_EQ(whole.slot_cases[9], 16u);  // the combinations take the last curves
  EXPECT_EQ(whole.slot_cases[7], 8u);
  std::string page = make_page(whole, "dir", options);
  EXPECT_NE(page.find("data-case=\"W\""), std::string::npos);
  EXPECT_NE(page.find("6 of the 16 load cases and combinations have no curve"), std::string::npos);
  EXPECT_EQ(page.find("data-case=\"9\""), std::string::npos);  // cases 1 to 8 have curves
  EXPECT_NE(page.find("data-case=\"8\""), std::string::npos);
  for (std::size_t parts : {2, 3, 8, 50}) {
    SCOPED_TRACE(parts);
    results_overview cut = read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns,
                                        nullptr, parts, combinations);
    EXPECT_EQ(make_page(cut, "dir", options), page);
  }
}

TEST(SummaryPass, NamesTheFirstBadLineOfTheWholeFile) {
  executor jobs;
  scratch_dir dir;
  std::string text = many_cases();
  std::size_t at = 0;
  for (int line = 1; line < 7000; ++line) at = text.find('\n', at) + 1;
  text.insert(at, "bad line\n");  // line 7000
  dir.write("beam_summary.out", text + "another bad line\n");
  grid_index grids = grids_of_the_line();
  for (std::size_t parts : {1, 4}) {
    SCOPED_TRACE(parts);
    try {
      read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, parts);
      ADD_FAILURE() << "no failure";
    } catch (const diagrams_failure& failure) {
      EXPECT_EQ(failure.message,
                dir.file("beam_summary.out") + ":7000: not a line of beam_summary.out");
    }
  }
}

}  // namespace
}  // namespace quorlan
