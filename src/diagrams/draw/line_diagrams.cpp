/*
 * Appends one figure for each beam line to the page, with a heading and a chart for each quantity.
 * Each line's curves and envelope bands are first reduced to the plot's columns, then counted
 * against a point budget that runs over the whole call, and only then written. Two caps end the
 * loop, one on lines and one on points, and notes after the figures tell what was left out.
 */
#include "diagrams/draw/line_diagrams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "diagrams/compute/line_curves.h"
#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

namespace {

std::size_t point_count(const line_curves& curves,
                        const std::array<envelope_band, envelope_count>& bands) {
  std::size_t count = 0;
  for (const auto& quantity : curves.curves) {
    for (const reduced_curve& curve : quantity) count += curve.points.size();
  }
  // A band's column counts as two points, so a band of 600 columns adds 1200.
  for (const envelope_band& band : bands) count += 2 * band.columns.size();
  return count;
}

void append_heading(std::string& page, std::size_t number, const beam_line& line,
                    std::span<const member> members) {
  const line_member& first = line.members.front();
  const line_member& last = line.members.back();
  const member& start = members[first.member];
  const member& end = members[last.member];
  // A reversed member is walked from its end b to its end a, so a lone reversed element with a at
  // grid 5 and b at grid 9 reads "grid 9 to 5".
  std::int32_t first_grid = first.reversed ? start.b.grid : start.a.grid;
  std::int32_t last_grid = last.reversed ? end.a.grid : end.b.grid;
  append_all(page, "<h3>Line ", number, ": ");
  if (line.members.size() == 1) {
    append_all(page, "element ", start.element);
  } else {
    append_all(page, line.members.size(), " elements, ", start.element, " to ", end.element);
  }
  append_all(page, ", grid ", first_grid, " to ", last_grid, ", length ", line.length, "</h3>");
}

}  // namespace

void append_line_diagrams(std::string& page, const results_overview& overview,
                          const structure_model& structure, const unit_names& units) {
  const std::vector<beam_line>& lines = structure.lines;
  std::span<const member> members = structure.members;
  page += "<div class=\"diagrams line-diagrams\">\n";
  // Built once here, since the bands of every line look up the same grids.
  id_table<std::size_t> rows = grid_rows(overview.grids);
  std::size_t points = 0;
  std::size_t drawn = 0;
  for (const beam_line& line : lines) {
    if (drawn == drawn_lines) break;
    line_curves curves = reduce_line(line, members, structure.forces, plot_columns);
    std::array<envelope_band, envelope_count> bands =
        line_bands(line, members, overview.grids, rows, curves.distance_axis, plot_columns);
    points += point_count(curves, bands);
    // The first line is drawn whatever its size, so the page is not left without a diagram. With
    // lines of 5000, 4000 and 4000 points the sum reaches 13000 at the third, which is dropped,
    // and two are drawn.
    if (drawn > 0 && points > line_points) break;
    ++drawn;
    page += "<figure>";
    append_heading(page, drawn, line, members);
    for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
      std::string_view name = quantity_name(quantity);
      // Only quantity 0 starts visible, as in the structure view, whose buttons carry the same
      // quantity names.
      append_all(page, "<div class=\"line-chart", quantity == 0 ? "" : " hidden",
                 "\" data-quantity=\"", name, "\">");
      std::string attributes = joined(" id=\"line-", drawn, "-", name, "\"");
      std::optional<std::size_t> envelope = envelope_of(quantity);
      // A quantity without an envelope passes a null band.
      append_chart(page, {attributes, quantity, "distance", curves.distance_axis,
                          curves.curves[quantity], overview.slot_cases, overview.cases,
                          envelope ? &bands[*envelope] : nullptr, units});
      page += "</div>";
    }
    page += "</figure>\n";
  }
  page += "</div>\n";
  // Either cap can leave lines out. "Longest" holds only while the structure's lines come sorted
  // by falling length, as nothing here sorts them.
  if (drawn < lines.size()) {
    append_all(page, "<p class=\"note\">The ", drawn, " longest of the ", lines.size(),
               " beam lines are drawn.</p>\n");
  }
  if (std::size_t off = off_lines_of_no_length(members, lines); off > 0) {
    append_all(page, "<p class=\"note\">", off,
               off == 1 ? " element of no length (both ends at one point) joins no beam line, "
                          "so no curve draws it: the tables hold its values.</p>\n"
                        : " elements of no length (both ends at one point) join no beam line, "
                          "so no curve draws them: the tables hold their values.</p>\n");
  }
}

}  // namespace quorlan
