/*
 * Turns the reduced curves of one quantity into a single inline svg element appended to the page.
 * append_diagram_svg gathers the pieces from the overview into a chart and hands it to
 * append_chart, which fits the value axis first, since the pixel map and so the rest of the
 * drawing depend on it. Elements then go out in paint order: grid, zero line, frame and labels,
 * then the curves, and the band last.
 */
#include "diagrams/draw/diagram_svg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"
#include "diagrams/draw/svg_path.h"

namespace quorlan {

namespace {

// Raising curve_slots without adding colours stops the build here.
static_assert(curve_palette.size() == curve_slots, "a colour for each curve");

// The vertical axis: every drawn value, the envelope's band and zero.
nice_axis value_axis(const std::array<reduced_curve, curve_slots>& curves,
                     const envelope_band* band) {
  // The bounds start inverted, so the first covered value sets both, and low > high afterwards
  // means that nothing was covered.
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
  // With no points at all the axis is made from 0 to 0 rather than from infinities.
  if (low > high) low = high = 0;
  return make_axis(low, high, true);
}

// `text` is escaped here, but `anchor` and `extra` go into the tag as they are; `extra` has to
// bring its own leading space.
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
    // Rounding puts the line on a whole pixel. The tick's label below rounds the same way, so the
    // two stay aligned.
    double px = std::round(map.px(tick));
    append_all(out, "<line x1=\"", px, "\" x2=\"", px, "\" y1=\"", plot_top, "\" y2=\"",
               plot_bottom, "\"/>");
  }
  for (double tick : map.y.ticks) {
    long py = map.py(tick);
    append_all(out, "<line x1=\"", plot_left, "\" x2=\"", plot_right, "\" y1=\"", py, "\" y2=\"",
               py, "\"/>");
  }
  append_all(out, "</g><line class=\"zero\" x1=\"", plot_left, "\" x2=\"", plot_right, "\" y1=\"",
             map.py(0), "\" y2=\"", map.py(0), "\"/>");
  append_all(out, "<rect class=\"frame\" x=\"", plot_left, "\" y=\"", plot_top, "\" width=\"",
             plot_columns, "\" height=\"", plot_height, "\"/>");
  out += "<g class=\"labels\">";
  for (double tick : map.x.ticks) {
    append_text(out, std::round(map.px(tick)), plot_bottom + 16, "middle", tick_label(map.x, tick));
  }
  for (double tick : map.y.ticks) {
    // y grows downwards and places the baseline, so the 4 pixels lower the text until its middle
    // is near the grid line.
    append_text(out, plot_left - 6, static_cast<double>(map.py(tick)) + 4, "end",
                tick_label(map.y, tick));
  }
  append_text(out, plot_left + plot_columns / 2.0, svg_height - 8, "middle",
              joined(x_title, exponent_suffix(map.x)), " class=\"title\"");
  // The title turns about its own anchor point, (16, middle), and so stays in place while reading
  // upwards; moving it means changing both 16s.
  double middle = plot_top + plot_height / 2.0;
  append_text(out, 16, middle, "middle", joined(y_title, exponent_suffix(map.y)),
              joined(" class=\"title\" transform=\"rotate(-90 16 ", middle, ")\""));
  out += "</g>";
}

}  // namespace

void append_diagram_svg(std::string& page, const results_overview& overview, std::size_t quantity,
                        const unit_names& units) {
  std::string name = quantity_name(quantity);
  std::optional<std::size_t> envelope = envelope_of(quantity);
  // The chart holds views and references, so this string has to outlive the append_chart call.
  std::string attributes = joined(" id=\"diagram-", name, "\"");
  append_chart(page, {attributes, quantity, "x", overview.x_axis, overview.curves[quantity],
                      overview.slot_cases, overview.cases,
                      envelope ? &overview.bands[*envelope] : nullptr, units});
}

void append_chart(std::string& page, const chart& drawn) {
  std::string name = quantity_name(drawn.quantity);
  nice_axis y_axis = value_axis(drawn.curves, drawn.band);
  pixel_map map{drawn.x_axis, y_axis};
  append_all(page, "<svg class=\"diagram\"", drawn.attributes, " width=\"", svg_width,
             "\" height=\"", svg_height, "\" viewBox=\"0 0 ", svg_width, " ", svg_height,
             "\" role=\"img\" aria-label=\"", name, " against ", drawn.x_name, "\">");
  append_axes(page, map, with_unit(std::string(drawn.x_name), drawn.units.length),
              with_unit(name, unit_of_force(drawn.units, drawn.quantity)));
  page += "<g class=\"curves\">";
  for (std::size_t slot = 0; slot < curve_slots; ++slot) {
    const reduced_curve& curve = drawn.curves[slot];
    // A skipped slot keeps its index: with slots 0 and 2 filled, the curves have colours 0 and 2,
    // as in the legend.
    if (curve.points.empty()) continue;
    std::uint32_t number = drawn.slot_cases[slot];
    page += drawn.cases.is_combination(number)
                ? "<path class=\"curve\" data-kind=\"combination\" data-case=\""
                : "<path class=\"curve\" data-case=\"";
    // The bare label, which the page's selector options and legend buttons carry too; the three
    // must stay the same text.
    append_escaped(page, drawn.cases.label(number));
    // Names the values of a point in data-p, such as "element,grid,x,BM1", so the order has to
    // follow append_curve_points.
    append_all(page, "\" stroke=\"", curve_colour(slot), "\" data-fields=\"element,grid,",
               drawn.x_name, ",", name, "\" d=\"");
    append_curve_path(page, curve, map);
    page += "\" data-p=\"";
    append_curve_points(page, curve);
    page += "\"/>";
  }
  page += "</g>";
  if (drawn.band != nullptr) {
    // An envelope's points can come from different load cases, so the load case and element are
    // fields of each point instead of one data-case on the path.
    append_all(page, "<path class=\"envelope\" data-curve=\"envelope\" data-fields=\"grid,",
               drawn.x_name, ",", name, ",load case,element\" d=\"");
    append_band_path(page, *drawn.band, map);
    page += "\" data-p=\"";
    append_band_points(page, *drawn.band, drawn.cases);
    page += "\"/>";
  }
  page += "</svg>\n";
}

}  // namespace quorlan
