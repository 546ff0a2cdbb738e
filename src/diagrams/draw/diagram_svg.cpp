/*
 * Writes charts as inline SVG text: append_chart puts one into a string, add_diagrams spreads the
 * page's charts over pieces of a page_pieces. Both take the value axis from the curves and the
 * band first, then write the opening tag with the axes, as these need the finished scale. The
 * paths follow through run_each, each into a string of its own, so the order on the page comes
 * from where the strings stand and not from which job ends first.
 */
#include "diagrams/draw/diagram_svg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "concurrency/run_each.h"
#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"
#include "diagrams/draw/svg_path.h"

namespace quorlan {

namespace {

static_assert(curve_palette.size() == curve_slots, "a colour for each curve");

// The vertical axis: every drawn value, the envelope's band and zero.
nice_axis value_axis(const std::array<reduced_curve, curve_slots>& curves,
                     const envelope_band* band) {
  // The bounds start inverted, so the first value covered sets both: points 3 and -2 go from (inf,
  // -inf) to (3, 3) and then to (-2, 3).
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  auto cover = [&](double value) {
    low = std::min(low, value);
    high = std::max(high, value);
  };
  for (const reduced_curve& curve : curves) {
    for (const plot_point& point : curve.points) cover(point.value);
  }
  if (band != nullptr) {
    for (const band_column& column : band->columns) {
      cover(column.high.value);
      cover(column.low.value);
    }
  }
  // With no point and no band column the bounds are still inverted; make_axis then gets 0 to 0
  // instead of two infinities.
  if (low > high) low = high = 0;
  return make_axis(low, high, true);
}

// Only `text` is escaped. `anchor` and `extra` go into the tag as they are, so `extra` must be
// finished attributes that begin with a space.
void append_text(std::string& out, double x, double y, std::string_view anchor,
                 std::string_view text, std::string_view extra = {}) {
  append_all(out, "<text x=\"", x, "\" y=\"", y, "\" text-anchor=\"", anchor, "\"", extra, ">");
  append_escaped(out, text);
  out += "</text>";
}

// `x_title` and `y_title` name the axes, with their units.
void append_axes(std::string& out, const pixel_map& map, const std::string& x_title,
                 const std::string& y_title) {
  out += "<g class=\"grid-lines\">";
  for (double tick : map.x.ticks) {
    // Rounded to a whole pixel here and again for the label below, so that a label stays centred
    // on its line.
    double px = std::round(map.px(tick));
    append_all(out, "<line x1=\"", px, "\" x2=\"", px, "\" y1=\"", plot_top, "\" y2=\"",
               plot_bottom, "\"/>");
  }
  for (double tick : map.y.ticks) {
    long py = map.py(tick);
    append_all(out, "<line x1=\"", plot_left, "\" x2=\"", plot_right, "\" y1=\"", py, "\" y2=\"",
               py, "\"/>");
  }
  // Drawn without a check that zero lies within the ticks, so it relies on value_axis having taken
  // zero into the range.
  append_all(out, "</g><line class=\"zero\" x1=\"", plot_left, "\" x2=\"", plot_right, "\" y1=\"",
             map.py(0), "\" y2=\"", map.py(0), "\"/>");
  append_all(out, "<rect class=\"frame\" x=\"", plot_left, "\" y=\"", plot_top, "\" width=\"",
             plot_columns, "\" height=\"", plot_height, "\"/>");
  out += "<g class=\"labels\">";
  for (double tick : map.x.ticks) {
    append_text(out, std::round(map.px(tick)), plot_bottom + 16, "middle", tick_label(map.x, tick));
  }
  for (double tick : map.y.ticks) {
    append_text(out, plot_left - 6, static_cast<double>(map.py(tick)) + 4, "end",
                tick_label(map.y, tick));
  }
  append_text(out, plot_left + plot_columns / 2.0, svg_height - 8, "middle",
              joined(x_title, exponent_suffix(map.x)), " class=\"title\"");
  double middle = plot_top + plot_height / 2.0;
  // The title turns about its own position, which keeps it in place: the 16 and `middle` in the
  // transform must stay equal to the x and y given to append_text.
  append_text(out, 16, middle, "middle", joined(y_title, exponent_suffix(map.y)),
              joined(" class=\"title\" transform=\"rotate(-90 16 ", middle, ")\""));
  out += "</g>";
}

void append_curve(std::string& out, const chart& drawn, const pixel_map& map, std::size_t slot) {
  const reduced_curve& curve = drawn.curves[slot];
  // A slot without points writes nothing, but its string keeps its place among the paths.
  if (curve.points.empty()) return;
  std::string name = quantity_name(drawn.quantity);
  std::uint32_t number = drawn.slot_cases[slot];
  out += drawn.cases.is_combination(number)
             ? "<path class=\"curve\" data-kind=\"combination\" data-case=\""
             : "<path class=\"curve\" data-case=\"";
  // The label must be the one that the page's selector and legend write for this case, as
  // data-case is what ties them to the path.
  append_escaped(out, drawn.cases.label(number));
  append_all(out, "\" stroke=\"", curve_colour(slot), "\" data-fields=\"element,grid,",
             drawn.x_name, ",", name, "\" d=\"");
  append_curve_path(out, curve, map);
  out += "\" data-p=\"";
  append_curve_points(out, curve);
  out += "\"/>";
}

// Each point of the band can come from another load case, so the cases go along to
// append_band_points, whereas a curve names its case once for the whole path.
void append_band(std::string& out, const chart& drawn, const pixel_map& map) {
  if (drawn.band == nullptr) return;
  std::string name = quantity_name(drawn.quantity);
  append_all(out, "<path class=\"envelope\" data-curve=\"envelope\" data-fields=\"grid,",
             drawn.x_name, ",", name, ",load case,element\" d=\"");
  append_band_path(out, *drawn.band, map);
  out += "\" data-p=\"";
  append_band_points(out, *drawn.band, drawn.cases);
  out += "\"/>";
}

}  // namespace

namespace {

// The chart's tag and axes, up to its first curve.
void append_opening(std::string& page, const chart& drawn, const pixel_map& map) {
  // Leaves both the svg and the group of curves open: the caller has to add after_curves behind
  // the last curve and after_band behind the band.
  std::string name = quantity_name(drawn.quantity);
  append_all(page, "<svg class=\"diagram\"", drawn.attributes, " width=\"", svg_width,
             "\" height=\"", svg_height, "\" viewBox=\"0 0 ", svg_width, " ", svg_height,
             "\" role=\"img\" aria-label=\"", name, " against ", drawn.x_name, "\">");
  append_axes(page, map, with_unit(std::string(drawn.x_name), drawn.units.length),
              with_unit(name, unit_of_force(drawn.units, drawn.quantity)));
  page += "<g class=\"curves\">";
}

// Path i of the chart: a curve slot's, or the band's after them.
void append_path(std::string& out, const chart& drawn, const pixel_map& map, std::size_t i) {
  if (i < curve_slots) {
    append_curve(out, drawn, map, i);
  } else {
    append_band(out, drawn, map);
  }
}

constexpr std::size_t chart_paths = curve_slots + 1;
// The curves, then the band on top.
constexpr std::string_view after_curves = "</g>";
constexpr std::string_view after_band = "</svg>\n";

}  // namespace

void add_diagrams(page_pieces& page, const results_overview& overview, const unit_names& units,
                  executor* jobs) {
  std::vector<std::string> attributes;
  std::vector<chart> charts;
  std::vector<nice_axis> y_axes;
  charts.reserve(diagram_count);
  // All attributes are made before the first chart, because a chart keeps only a view of its
  // string: a push_back that moved the strings would leave earlier views dangling.
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    attributes.push_back(joined(" id=\"diagram-", quantity_name(quantity), "\""));
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    std::optional<std::size_t> envelope = envelope_of(quantity);
    charts.push_back({attributes[quantity], quantity, "x", overview.x_axis,
                      overview.curves[quantity], overview.slot_cases, overview.cases,
                      envelope ? &overview.bands[*envelope] : nullptr, units, jobs});
    y_axes.push_back(value_axis(charts.back().curves, charts.back().band));
  }
  // Every chart's paths side by side, each in its place on the page.
  std::vector<std::string*> paths;
  // The pieces are added here one after the other, which fixes their order before any job runs.
  // The pointers are kept across later calls of page.add, so a piece must stay where it is once
  // added.
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    const chart& drawn = charts[quantity];
    append_opening(page.add(joined("<figure><h2>", quantity_name(quantity), "</h2>")), drawn,
                   {drawn.x_axis, y_axes[quantity]});
    for (std::size_t i = 0; i < chart_paths; ++i) {
      paths.push_back(&page.add());
      // Closes the group behind the last curve slot, so that the band, the next path, stands
      // outside it and is painted over the curves.
      if (i + 1 == curve_slots) page.add(after_curves);
    }
    page.add(joined(after_band, "</figure>\n"));
  }
  // Division and remainder undo the order of the pushes: p = chart_paths - 1 is the band of the
  // first chart, p = chart_paths the first curve of the second. No two jobs share a string.
  run_each(jobs, paths.size(), [&](std::size_t p) {
    std::size_t quantity = p / chart_paths;
    const chart& drawn = charts[quantity];
    append_path(*paths[p], drawn, {drawn.x_axis, y_axes[quantity]}, p % chart_paths);
  });
}

void append_chart(std::string& page, const chart& drawn) {
  nice_axis y_axis = value_axis(drawn.curves, drawn.band);
  pixel_map map{drawn.x_axis, y_axis};
  append_opening(page, drawn, map);
  std::array<std::string, chart_paths> paths;
  // The paths are written apart and joined afterwards, as jobs appending to `page` itself would
  // mix their bytes.
  run_each(drawn.jobs, paths.size(), [&](std::size_t i) { append_path(paths[i], drawn, map, i); });
  for (std::size_t slot = 0; slot < curve_slots; ++slot) page += paths[slot];
  append_all(page, after_curves, paths[curve_slots], after_band);
}

}  // namespace quorlan
