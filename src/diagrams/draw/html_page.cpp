#include "diagrams/draw/html_page.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/number_text.h"
#include "diagrams/draw/page_script.h"
#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"
#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

constexpr std::string_view summary_file = output_name(output_slot::beam_summary);
constexpr std::string_view envelope_file = output_name(output_slot::absolute_values);

std::string count_text(std::uint64_t count, std::string_view one, std::string_view many) {
  return joined(count, " ", count == 1 ? one : many);
}

void append_cell(std::string& page, std::string_view text) {
  page += "<td>";
  append_escaped(page, text);
  page += "</td>";
}

std::string case_text(const results_overview& overview, std::uint32_t load_case) {
  return load_case == 0 ? "–" : case_label(overview.case_labels, load_case);
}

// Which source was drawn, and how its load cases are known.
void append_source_note(std::string& page, const page_source& source) {
  page += "<p class=\"note\">";
  if (source.what == page_source::database) {
    page += "From the database <code>";
    append_escaped(page, source.name);
    page +=
        "</code>: the listing's values at its own precision, and its load cases as it names "
        "them.</p>";
    return;
  }
  page += "From the result files in the folder <code>";
  append_escaped(page, source.name);
  append_all(page,
             "</code>. They do not mark the listing's load cases: the k-th pair of lines (end A, "
             "end B) of an element in <code>",
             summary_file, "</code> is taken as load case k.</p>");
}

void append_heading(std::string& page, const results_overview& overview,
                    const page_source& source) {
  page += "<header><h1>Beam diagrams of <code>";
  append_escaped(page, source.name);
  page += "</code></h1><p class=\"counts\">";
  append_all(page, count_text(overview.elements, "element", "elements"), " · ",
             count_text(overview.grids.size(), "grid", "grids"), " · ",
             count_text(overview.load_cases, "load case", "load cases"), " · ",
             count_text(overview.force_lines, "force line", "force lines"));
  page += "</p>";
  append_source_note(page, source);
  if (overview.force_lines == 0) {
    append_all(page, "<p class=\"note\"><code>", summary_file,
               "</code> holds no force lines.</p></header>\n");
    return;
  }
  page +=
      "<table class=\"largest\"><tr><th></th><th>largest |value|</th><th>element</th>"
      "<th>grid</th><th>x</th><th>load case</th></tr>";
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    const largest_value& largest = overview.largest[quantity];
    append_all(page, "<tr id=\"largest-", quantity_name(quantity), "\">");
    append_cell(page, quantity_name(quantity));
    append_cell(page, short_text(largest.value));
    append_cell(page, std::to_string(largest.element));
    append_cell(page, std::to_string(largest.grid));
    append_cell(page, short_text(largest.x));
    append_cell(page, case_text(overview, largest.load_case));
    page += "</tr>";
  }
  page += "</table>";
  if (overview.left_out > 0) {
    append_all(page, "<p class=\"note\">", count_text(overview.left_out, "value", "values"),
               " (inf or nan) of <code>", summary_file, "</code> left out of the diagrams.</p>");
  }
  page += "</header>\n";
}

void append_legend(std::string& page, const results_overview& overview) {
  page += "<div class=\"legend\">";
  for (std::size_t slot = 0; slot < curve_slots && slot < overview.load_cases; ++slot) {
    std::uint32_t number = static_cast<std::uint32_t>(slot + 1);
    std::string label = "load case " + case_text(overview, number);
    if (slot == own_curves && overview.load_cases > own_curves + 1) {
      label = "load cases " + case_text(overview, number) + "–" +
              case_text(overview, overview.load_cases);
    }
    append_all(page, "<button type=\"button\" data-curve=\"", slot + 1,
               "\" aria-pressed=\"true\"><span class=\"swatch\" style=\"background:",
               curve_colour(slot), "\"></span>");
    append_escaped(page, label);
    page += "</button>";
  }
  append_all(page,
             "<button type=\"button\" data-curve=\"envelope\" aria-pressed=\"true\"><span "
             "class=\"swatch band\"></span>envelope of ",
             envelope_file, "</button></div>\n");
}

// Each grid's share of the largest value of its column, the larger of the two.
double table_rank(const grid_envelope& grid, double largest_bm1, double largest_shear1) {
  double bm1 = largest_bm1 > 0 ? grid.bm1.value / largest_bm1 : 0;
  double shear1 = largest_shear1 > 0 ? grid.shear1.value / largest_shear1 : 0;
  double rank = std::max(bm1, shear1);
  return std::isnan(rank) ? 0 : rank;
}

// The rows the table shows, in file order: all of them up to
// full_table_grids, else the table_cut grids with the largest values.
std::vector<std::size_t> table_rows(const results_overview& overview) {
  std::vector<std::size_t> rows(overview.grids.size());
  std::iota(rows.begin(), rows.end(), 0);
  if (rows.size() <= full_table_grids) return rows;
  double largest_bm1 = 0;
  double largest_shear1 = 0;
  for (const grid_envelope& grid : overview.grids) {
    if (std::isfinite(grid.bm1.value)) largest_bm1 = std::max(largest_bm1, grid.bm1.value);
    if (std::isfinite(grid.shear1.value)) {
      largest_shear1 = std::max(largest_shear1, grid.shear1.value);
    }
  }
  std::vector<double> ranks(rows.size());
  for (std::size_t row : rows)
    ranks[row] = table_rank(overview.grids[row], largest_bm1, largest_shear1);
  std::stable_sort(rows.begin(), rows.end(),
                   [&](std::size_t a, std::size_t b) { return ranks[a] > ranks[b]; });
  rows.resize(table_cut);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void append_governing(std::string& page, const results_overview& overview,
                      const governing_line& line) {
  append_cell(page, short_text(line.value));
  append_cell(page, case_text(overview, line.load_case));
  append_cell(page, line.load_case == 0 ? "–" : std::to_string(line.element));
}

void append_envelope_table(std::string& page, const results_overview& overview) {
  std::vector<std::size_t> rows = table_rows(overview);
  page += "<section><h2>Envelope at every grid</h2>";
  if (rows.size() < overview.grids.size()) {
    append_all(page, "<p class=\"note\">The ", rows.size(), " of ", overview.grids.size(),
               " grids with the largest values (each value taken against the largest of its "
               "column), in file order.</p>");
  }
  if (overview.disagreements > 0) {
    append_all(page, "<p class=\"note\">", count_text(overview.disagreements, "grid", "grids"),
               " (marked) where <code>", summary_file, "</code> and <code>", envelope_file,
               "</code> "
               "disagree: they may come from different runs.</p>");
  }
  page +=
      "<table class=\"envelope\"><tr><th>grid</th><th>x</th><th>largest |BM1|</th>"
      "<th>load case</th><th>element</th><th>largest |shear1|</th><th>load case</th>"
      "<th>element</th></tr>";
  for (std::size_t row : rows) {
    const grid_envelope& grid = overview.grids[row];
    page += grid.agrees ? "<tr>" : "<tr class=\"differs\">";
    append_cell(page, std::to_string(grid.file.grid));
    append_cell(page, short_text(grid.file.x));
    append_governing(page, overview, grid.bm1);
    append_governing(page, overview, grid.shear1);
    page += "</tr>";
  }
  page += "</table></section>\n";
}

}  // namespace

std::string make_page(const results_overview& overview, std::string_view folder) {
  return make_page(overview, page_source{page_source::folder, folder});
}

std::string make_page(const results_overview& overview, const page_source& source) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width\"><title>Beam diagrams: ";
  append_escaped(page, source.name);
  page += "</title><style>\n";
  page += page_style();
  page += "</style></head>\n<body>\n";
  append_heading(page, overview, source);
  if (overview.force_lines > 0) {
    append_legend(page, overview);
    page += "<div class=\"diagrams\">\n";
    for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
      append_all(page, "<figure><h2>", quantity_name(quantity), "</h2>");
      append_diagram_svg(page, overview, quantity);
      page += "</figure>\n";
    }
    page += "</div>\n";
    append_envelope_table(page, overview);
  }
  // page.js: hovering names the point nearest the pointer (within 12 pixels)
  // of the visible paths, read back from each path's d and data-p; a legend
  // button hides its curves; data-ready on the body tells that it ran.
  page += "<div id=\"tip\" hidden></div>\n<script>\n";
  page += page_script;
  page += "</script>\n</body></html>\n";
  return page;
}

}  // namespace quorlan
