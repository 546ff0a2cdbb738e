#include "diagrams/read/summary_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
// The grids of the line as absolute_values.out holds them.
std::string envelope_file_of_the_line() {
  std::string text;
  for (std::int32_t grid = 1; grid <= 301; ++grid)
    append_envelope_line(text, grid, grid * 0.5, 0, 0);
  return text;
}

// absolute_values.out read beside the summary gives what its grids read
// first give, in any number of parts.
TEST(SummaryPass, ReadsTheGridsBesideTheSummaryAsWhenReadFirst) {
  executor jobs;
  scratch_dir dir;
  dir.write("beam_summary.out", many_cases());
  dir.write("absolute_values.out", envelope_file_of_the_line());
  std::vector<load_combination> combinations(1);
  ASSERT_EQ(parse_combination("ULS=1.35*1+1.5*14", combinations[0]), "");
  member_table members;
  results_overview first = read_summary(jobs, dir.file("beam_summary.out"), grids_of_the_line(),
                                        plot_columns, nullptr, 1, combinations, &members);
  structure_model structure = make_structure_model(members, std::nullopt);
  std::string page = make_page(first, "dir", {{}, combinations, &structure});
  for (std::size_t parts : {1, 2, 5, 16}) {
    SCOPED_TRACE(parts);
    member_table beside_members;
    results_overview beside =
        read_summary(jobs, dir.file("beam_summary.out"), dir.file("absolute_values.out"),
                     plot_columns, parts, combinations, &beside_members);
    structure_model beside_structure = make_structure_model(beside_members, std::nullopt);
    EXPECT_EQ(make_page(beside, "dir", {{}, combinations, &beside_structure}), page);
  }
}

// A bad line of absolute_values.out is named before one of the summary,
// though the summary's parts are counted beside it.
TEST(SummaryPass, NamesABadGridLineBeforeABadSummaryLine) {
  executor jobs;
  scratch_dir dir;
  dir.write("beam_summary.out", "not a summary line\n" + many_cases());
  dir.write("absolute_values.out", envelope_file_of_the_line() + "not a grid line\n");
  for (std::size_t parts : {1, 2, 5}) {
    SCOPED_TRACE(parts);
    try {
      read_summary(jobs, dir.file("beam_summary.out"), dir.file("absolute_values.out"),
                   plot_columns, parts);
      ADD_FAILURE() << "no failure";
    } catch (const diagrams_failure& failure) {
      EXPECT_EQ(failure.message,
                dir.file("absolute_values.out") + ":302: not a line of absolute_values.out");
    }
  }
}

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

// Forces of few values, so that many points of a column tie.
std::vector<double> tied_forces(std::mt19937& random) {
  std::uniform_int_distribution<int> step(-3, 3);
  return {step(random) * 25.0, step(random) * 25.0, step(random) * 25.0, step(random) * 25.0, 0, 0};
}

struct listed_pair {
  std::int32_t element;
  bool with_end_b = true;
};

// A summary in sections (load cases, or elements), each of the pairs that
// `pairs_of` lists for it, in that order.
std::string summary_of_sections(int sections, unsigned seed,
                                const std::function<std::vector<listed_pair>(int)>& pairs_of) {
  std::mt19937 random(seed);
  std::string text;
  for (int section = 1; section <= sections; ++section) {
    for (listed_pair pair : pairs_of(section)) {
      text += summary_line_text(pair.element, pair.element, element_end::a, pair.element * 0.5,
                                tied_forces(random));
      if (!pair.with_end_b) continue;
      text += summary_line_text(pair.element, pair.element + 1, element_end::b,
                                pair.element * 0.5 + 0.5, tied_forces(random));
    }
  }
  return text;
}

// Every load case lists `elements` elements in the same order, as quorlan
// writes a summary; in case 12 the section ends after the end-A line of
// element 30.
std::string case_by_case(int load_cases, std::int32_t elements) {
  return summary_of_sections(load_cases, 7, [&](int load_case) {
    std::vector<listed_pair> pairs;
    for (std::int32_t element = 1; element <= elements; ++element) {
      pairs.push_back({element, load_case != 12 || element != 30});
    }
    return pairs;
  });
}

// All the load cases of an element, then those of the next: an element's
// pairs run over the boundaries of parts, and most parts hold few elements.
std::string element_by_element(int load_cases, std::int32_t elements) {
  return summary_of_sections(elements, 8, [&](int element) {
    return std::vector<listed_pair>(static_cast<std::size_t>(load_cases), {element});
  });
}

// Load cases that list only some of the elements: element e is missing from
// every case whose number it divides, and elements above 100 come only from
// case 6 on, so that the pairs before a part differ from element to element.
std::string some_elements_per_case(int load_cases, std::int32_t elements) {
  return summary_of_sections(load_cases, 9, [&](int load_case) {
    std::vector<listed_pair> pairs;
    for (std::int32_t element = 1; element <= elements; ++element) {
      if (load_case % element != 0 && (element <= 100 || load_case >= 6))
        pairs.push_back({element});
    }
    return pairs;
  });
}

// The file's first element comes twice in each load case.
std::string first_element_twice(int load_cases, std::int32_t elements) {
  return summary_of_sections(load_cases, 10, [&](int) {
    std::vector<listed_pair> pairs;
    for (std::int32_t element = 1; element <= elements; ++element) {
      pairs.push_back({element});
      if (element == elements / 2) pairs.push_back({1});
    }
    return pairs;
  });
}

// Elements whose ids lie far apart, some below zero, listed out of the
// order of their ids in every load case.
std::string ids_far_apart(int load_cases) {
  const std::int32_t ids[] = {900000, -7, 2000000000, 3, -2000000000, 41, 65000};
  std::mt19937 random(11);
  std::string text;
  for (int load_case = 1; load_case <= load_cases; ++load_case) {
    for (std::size_t i = 0; i < std::size(ids); ++i) {
      auto grid = static_cast<std::int32_t>(i + 1);
      text += summary_line_text(ids[i], grid, element_end::a, grid * 0.5, tied_forces(random));
      text += summary_line_text(ids[i], grid + 1, element_end::b, grid * 0.5 + 0.5,
                                tied_forces(random));
    }
  }
  return text;
}

// `text` with the end-A lines of `element` laid out by hand: blanks for
// every tab but the one behind z, which the reading by field needs to tell
// the end, so that the quick count of end-A lines does not find them.
std::string laid_out_by_hand(std::string text, std::int32_t element) {
  std::string start = std::to_string(element) + " \t ";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    summary_line line;
    std::string_view line_text(text.data() + at, end - at);
    if (line_text.starts_with(start) && read_summary_line(line_text, line) &&
        line.end == element_end::a) {
      int tabs = 0;
      for (std::size_t i = at; i < end; ++i) {
        if (text[i] == '\t' && ++tabs != 5) text[i] = ' ';
      }
    }
    at = end + 1;
  }
  return text;
}

// The summary `text` read in one part, after checking that each number of
// parts gives the same counts and page, the structure view's members too.
results_overview read_as_one_part_reads(const std::string& text,
                                        const std::vector<load_combination>& combinations,
                                        std::initializer_list<std::size_t> part_counts) {
  executor jobs;
  scratch_dir dir;
  dir.write("beam_summary.out", text);
  grid_index grids = grids_of_the_line();
  std::string path = dir.file("beam_summary.out");
  member_table members;
  results_overview whole =
      read_summary(jobs, path, grids, plot_columns, nullptr, 1, combinations, &members);
  structure_model structure = make_structure_model(members, std::nullopt);
  std::string page = make_page(whole, "dir", {{}, combinations, &structure});
  for (std::size_t parts : part_counts) {
    SCOPED_TRACE(parts);
    member_table cut_members;
    results_overview cut =
        read_summary(jobs, path, grids, plot_columns, nullptr, parts, combinations, &cut_members);
    structure_model cut_structure = make_structure_model(cut_members, std::nullopt);
    EXPECT_EQ(cut.elements, whole.elements);
    EXPECT_EQ(cut.load_cases, whole.load_cases);
    EXPECT_EQ(make_page(cut, "dir", {{}, combinations, &cut_structure}), page);
  }
  return whole;
}

TEST(SummaryPass, NumbersTheLoadCasesOfEveryLayoutAsOnePartDoes) {
  struct layout {
    const char* name;
    std::string text;
    std::uint64_t force_lines;
    std::size_t elements;
    std::uint32_t load_cases;
  };
  const layout layouts[] = {
      {"case by case", case_by_case(24, 60), 24 * 60 * 2 - 1, 60, 24},
      {"element by element", element_by_element(30, 40), 30 * 40 * 2, 40, 30},
      // Element 1 is in no case, element 2 in the odd ones (8), element 3
      // in 11, those from 4 to 8 in 12, 13, 14, 14, 14, those from 9 to 16
      // in 15, those to 100 in all 16, and those above in the 11 from 6 on:
      // 8 + 11 + 67 + 8 * 15 + 84 * 16 + 50 * 11 = 2,100 pairs.
      {"some elements per case", some_elements_per_case(16, 150), 2100 * 2, 149, 16},
      {"first element twice", first_element_twice(14, 50), 14 * 51 * 2, 50, 28},
      {"ids far apart", ids_far_apart(20), 20 * 7 * 2, 7, 20},
      {"end-A lines laid out by hand", laid_out_by_hand(case_by_case(24, 60), 7), 24 * 60 * 2 - 1,
       60, 24},
  };
  for (const layout& each : layouts) {
    SCOPED_TRACE(each.name);
    results_overview whole =
        read_as_one_part_reads(each.text, {}, {2, 3, 4, 5, 6, 7, 9, 12, 16, 23, 40, 97});
    EXPECT_EQ(whole.force_lines, each.force_lines);
    EXPECT_EQ(whole.elements, each.elements);
    EXPECT_EQ(whole.load_cases, each.load_cases);
  }
}

// Each part keeps the lines of the combinations' cases that it holds,
// wherever in the file it starts.
TEST(SummaryPass, FormsTheSameCombinationsInEveryLayout) {
  std::vector<load_combination> combinations(3);
  ASSERT_EQ(parse_combination("ULS=1.35*1+1.5*14", combinations[0]), "");
  ASSERT_EQ(parse_combination("W=0.7*9-1.1*4", combinations[1]), "");
  ASSERT_EQ(parse_combination("LATE=1*20", combinations[2]), "");
  results_overview by_case =
      read_as_one_part_reads(case_by_case(24, 60), combinations, {2, 3, 5, 8, 16, 50});
  EXPECT_EQ(by_case.cases.count(), 24u + 3);
  results_overview by_element =
      read_as_one_part_reads(element_by_element(30, 40), combinations, {2, 3, 5, 8, 16, 50});
  EXPECT_EQ(by_element.cases.count(), 30u + 3);
}

TEST(SummaryPass, NamesTheFirstBadLineOfTheWholeFile) {
  executor jobs;
  struct bad_file {
    std::string text;
    int bad_line;
  };
  const bad_file files[] = {{many_cases(), 7000}, {case_by_case(24, 60), 2000}};
  grid_index grids = grids_of_the_line();
  for (const bad_file& file : files) {
    SCOPED_TRACE(file.bad_line);
    scratch_dir dir;
    std::string text = file.text;
    std::size_t at = 0;
    for (int line = 1; line < file.bad_line; ++line) at = text.find('\n', at) + 1;
    text.insert(at, "bad line\n");
    dir.write("beam_summary.out", text + "another bad line\n");
    for (std::size_t parts : {1, 4, 9}) {
      SCOPED_TRACE(parts);
      try {
        read_summary(jobs, dir.file("beam_summary.out"), grids, plot_columns, nullptr, parts);
        ADD_FAILURE() << "no failure";
      } catch (const diagrams_failure& failure) {
        EXPECT_EQ(failure.message, dir.file("beam_summary.out") + ":" +
                                       std::to_string(file.bad_line) +
                                       ": not a line of beam_summary.out");
      }
    }
  }
}

}  // namespace
}  // namespace quorlan
