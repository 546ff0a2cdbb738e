/*
 * Writes curves and the envelope band as path text, and for each a list of the data behind its
 * points. The two functions of a pair walk the same input in the same order, so the n-th vertex of
 * a path belongs to the n-th entry of its list; changing one order means changing the other.
 * Horizontal places come from column numbers, while pixel_map gives the heights.
 */
#include "diagrams/draw/svg_path.h"

#include <cmath>

#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

double pixel_map::px(double value) const {
  return plot_left + (value - x.low) / (x.high - x.low) * static_cast<double>(plot_columns);
}

// The axis must have high above low, or this divides by zero. y.high lands on 14 and y.low on 224;
// on an axis from 0 to 100, 25 gives 14 + 0.75 * 210 = 171.5, rounded to 172.
long pixel_map::py(double value) const {
  return std::lround(plot_top + (y.high - value) / (y.high - y.low) * plot_height);
}

// Relative steps keep the path short.
void append_curve_path(std::string& out, const reduced_curve& curve, const pixel_map& map) {
  long x = 0;
  long y = 0;
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    long next_x = plot_left + static_cast<long>(curve.columns[i]);
    // Steps are differences of places already rounded, so rounding errors do not add up along the
    // curve.
    long next_y = map.py(curve.points[i].value);
    if (i == 0) {
      append_all(out, "M", next_x, " ", next_y);
    } else if (next_x == x && curve.joined[i - 1]) {
      append_all(out, "v", next_y - y);
    } else {
      // joined[i - 1] tells whether point i connects to the one before it; a gap within one column
      // also comes here, as "m0 dy".
      append_all(out, curve.joined[i - 1] ? "l" : "m", next_x - x, " ", next_y - y);
    }
    x = next_x;
    y = next_y;
  }
}

void append_curve_points(std::string& out, const reduced_curve& curve) {
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    const plot_point& point = curve.points[i];
    if (i > 0) out += ';';
    append_all(out, point.element, " ", point.grid, " ", point.x, " ", point.value);
  }
}

void append_band_path(std::string& out, const envelope_band& band, const pixel_map& map) {
  for (std::size_t i = 0; i < band.columns.size(); ++i) {
    long x = plot_left + static_cast<long>(band.columns[i].column);
    append_all(out, i == 0 ? "M" : "L", x, " ", map.py(band.columns[i].high.value));
  }
  // Testing before the decrement lets the unsigned index reach 0 without wrapping, and skips an
  // empty band.
  for (std::size_t i = band.columns.size(); i-- > 0;) {
    long x = plot_left + static_cast<long>(band.columns[i].column);
    append_all(out, "L", x, " ", map.py(band.columns[i].low.value));
  }
  if (!band.columns.empty()) out += 'Z';
}

namespace {

// A plain blank or semicolon in a label would split its entry in the wrong place, as these
// separate fields and points.
void append_data_label(std::string& out, std::string_view label) {
  std::string kept;
  for (char c : label) {
    if (c == ' ' || c == ';') {
      kept += "\u00a0";
    } else {
      kept += c;
    }
  }
  append_escaped(out, kept);
}

void append_band_point(std::string& out, const plot_point& point, const load_case_table& cases) {
  append_all(out, point.grid, " ", point.x, " ", point.value, " ");
  append_data_label(out, cases.label(point.load_case));
  append_all(out, " ", point.element);
}

}  // namespace

void append_band_points(std::string& out, const envelope_band& band, const load_case_table& cases) {
  const char* separator = "";
  for (const band_column& column : band.columns) {
    out += separator;
    append_band_point(out, column.high, cases);
    separator = ";";
  }
  // The separator is already ";" here, since the loop above ran at least once if this one does.
  for (std::size_t i = band.columns.size(); i-- > 0;) {
    out += separator;
    append_band_point(out, band.columns[i].low, cases);
  }
}

}  // namespace quorlan
