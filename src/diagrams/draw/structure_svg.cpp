#include "diagrams/draw/structure_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "concurrency/run_each.h"
#include "diagrams/compute/pixel_rounding.h"
#include "diagrams/compute/structure_layout.h"
#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"

namespace quorlan {

namespace {

// Beyond this many shapes of all groups together the members are no longer
// drawn one by one but as one path a group, which keeps the page small.
constexpr std::size_t single_shapes = 3000;
// About the bytes of a shape: a member's own fill and line, a fill and a
// line within a group's path. With paths, each group fills the members
// with its largest ordinates, as many as the bytes allow, and the lines
// take a quarter of them.
constexpr std::size_t single_fill_bytes = 90;
constexpr std::size_t single_line_bytes = 60;
constexpr std::size_t path_fill_bytes = 26;
constexpr std::size_t path_line_bytes = 18;
constexpr double label_gap = 4;  // pixels between an ordinate and its label

struct point {
  double x = 0;
  double y = 0;
};

// The unit normal of a segment, to the right of its way (y runs downwards);
// found once a segment and used by every group drawn on it.
point segment_normal(const view_segment& segment) {
  double dx = static_cast<double>(segment.pixels[2] - segment.pixels[0]);
  double dy = static_cast<double>(segment.pixels[3] - segment.pixels[1]);
  double length = std::hypot(dx, dy);
  return {-dy / length, dx / length};
}

std::vector<point> segment_normals(const structure_layout& layout) {
  std::vector<point> normals;
  normals.reserve(layout.segments.size());
  for (const view_segment& segment : layout.segments) normals.push_back(segment_normal(segment));
  return normals;
}

point segment_end(const view_segment& segment, std::size_t end) {
  return {static_cast<double>(segment.pixels[2 * end]),
          static_cast<double>(segment.pixels[2 * end + 1])};
}

point off(point from, point normal, double by) {
  return {from.x + normal.x * by, from.y + normal.y * by};
}

// The four corners of a segment's fill: along its low ordinates, back along
// its high ones.
std::array<point, 4> fill_corners(const view_segment& segment, point normal,
                                  const segment_ordinates& at) {
  point first = segment_end(segment, 0);
  point second = segment_end(segment, 1);
  return {off(first, normal, at.low[0]), off(second, normal, at.low[1]),
          off(second, normal, at.high[1]), off(first, normal, at.high[0])};
}

// A long takes at most 20 characters.
constexpr std::size_t long_chars = 20;

char* write_long(char* at, long value) { return std::to_chars(at, at + long_chars, value).ptr; }

// Written into a buffer of its own and appended once: the groups write
// hundreds of thousands of them.
void append_polygon(std::string& out, const std::array<point, 4>& corners) {
  char text[4 * (2 + 2 * long_chars) + 1];
  char* at = text;
  long x = 0;
  long y = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    long next_x = round_to_pixel(corners[i].x);
    long next_y = round_to_pixel(corners[i].y);
    *at++ = i == 0 ? 'M' : 'l';
    at = write_long(at, next_x - x);
    *at++ = ' ';
    at = write_long(at, next_y - y);
    x = next_x;
    y = next_y;
  }
  *at++ = 'z';
  out.append(text, at);
}

void append_line(std::string& out, const view_segment& segment) {
  append_all(out, "M", segment.pixels[0], " ", segment.pixels[1], "L", segment.pixels[2], " ",
             segment.pixels[3]);
}

const member& first_member(const structure_layout& layout, const view_segment& segment,
                           std::span<const member> members) {
  return members[layout.member_list[segment.first].member];
}

double largest_ordinate(const segment_ordinates& at) {
  return std::max(
      {std::fabs(at.low[0]), std::fabs(at.low[1]), std::fabs(at.high[0]), std::fabs(at.high[1])});
}

// The extreme values of a group, with where they stand.
struct extreme {
  double value = 0;
  point at;
  point outwards;  // the ordinate's direction
  bool found = false;
};

// The label's place: beyond the end of the member's ordinate alone.
extreme placed(const extreme_end& held, const structure_layout& layout,
               const std::vector<point>& normals, double scale) {
  if (!held.found) return {};
  std::size_t i = end_on_segment(held.on, held.end);
  const view_segment& segment = layout.segments[held.segment];
  point normal = normals[held.segment];
  double side = side_on_segment(held.on);
  double ordinate = side * held.value * scale + (side * held.value >= 0 ? 1 : -1) * label_gap;
  point where = off(segment_end(segment, i), normal, ordinate);
  point base = off(segment_end(segment, i), normal, 0);
  return {held.value, where, {where.x - base.x, where.y - base.y}, true};
}

// A label beyond the end of its ordinate: above or below it, or beside it
// for an ordinate that points mostly sideways.
void append_extreme(std::string& out, const extreme& each) {
  bool sideways = std::fabs(each.outwards.x) > std::fabs(each.outwards.y);
  std::string_view anchor = !sideways ? "middle" : each.outwards.x > 0 ? "start" : "end";
  double y = sideways ? each.at.y + 4 : each.outwards.y < 0 ? each.at.y - 2 : each.at.y + 10;
  append_all(out, "<text class=\"extreme\" x=\"", std::round(each.at.x), "\" y=\"", std::round(y),
             "\" text-anchor=\"", anchor, "\">", short_text(each.value), "</text>");
}

struct group_budget {
  bool single = true;      // every member a shape of its own
  std::size_t filled = 0;  // else the segments filled in each group
  std::size_t lines = 0;   // and the member lines drawn in each view
};

group_budget budget_for(std::size_t segments, std::size_t groups, std::size_t views,
                        std::size_t bytes) {
  group_budget budget;
  std::size_t single_bytes = segments * (groups * single_fill_bytes + single_line_bytes);
  budget.single = segments * (groups + 1) <= single_shapes && single_bytes <= bytes;
  budget.filled = std::max<std::size_t>(1, bytes * 3 / 4 / path_fill_bytes / groups / views);
  budget.lines = std::max<std::size_t>(1, bytes / 4 / path_line_bytes / views);
  return budget;
}

// The first member on `segment` that holds case `number`, which the
// segment's hover names: members that share pixels need not hold the same cases.
std::optional<std::size_t> first_holding(const structure_layout& layout,
                                         const view_segment& segment, const member_values& values,
                                         std::uint32_t number) {
  for (std::size_t i = segment.first; i < segment.first + segment.count; ++i) {
    std::size_t m = layout.member_list[i].member;
    if (values.has(m, number)) return m;
  }
  return std::nullopt;
}

// A load case or combination as a group of the views names it.
struct group_case {
  std::string_view label;
  bool combination = false;
};

void append_group(std::string& out, const structure_layout& layout,
                  const std::vector<point>& normals, std::span<const member> members,
                  const member_values& values, group_case drawn, std::uint32_t number,
                  std::size_t quantity, double scale, const group_budget& budget, bool shown) {
  std::string name = quantity_name(quantity);
  std::string_view colour = curve_colour(number - 1);
  std::string_view kind = drawn.combination ? "combination" : "load case";
  append_all(out, "<g class=\"case-diagram", shown ? "" : " hidden", "\"",
             drawn.combination ? " data-kind=\"combination\"" : "", " data-case=\"");
  append_escaped(out, drawn.label);
  append_all(out, "\" data-quantity=\"", name, "\" fill=\"", colour, "\" stroke=\"", colour, "\">");
  // The case the view shows, named in its corner, on the screen and on paper.
  append_all(out, "<text class=\"case-name\" x=\"8\" y=\"16\">", kind, " ");
  append_escaped(out, drawn.label);
  append_all(out, " \u00b7 ", name, "</text>");
  value_extremes held;
  // Without room for every segment, each one's ordinates are kept for the
  // fill of those with the largest.
  std::vector<std::pair<double, std::size_t>> filled;
  std::vector<segment_ordinates> ordinates;
  if (!budget.single) {
    filled.reserve(layout.segments.size());
    ordinates.reserve(layout.segments.size());
  }
  for (std::size_t s = 0; s < layout.segments.size(); ++s) {
    const view_segment& segment = layout.segments[s];
    segment_ordinates at = ordinates_and_extremes(layout, s, values, number, scale, held);
    if (!budget.single) {
      filled.push_back({largest_ordinate(at), s});
      ordinates.push_back(at);
      continue;
    }
    std::optional<std::size_t> named = first_holding(layout, segment, values, number);
    if (!named) continue;
    std::size_t m = *named;
    append_all(out, "<path data-element=\"", members[m].element, "\" data-v=\"",
               values.value(m, number, element_end::a), " ",
               values.value(m, number, element_end::b), "\" d=\"");
    append_polygon(out, fill_corners(segment, normals[s], at));
    out += "\"/>";
  }
  if (!budget.single) {
    std::size_t kept = std::min(budget.filled, filled.size());
    std::partial_sort(filled.begin(), filled.begin() + static_cast<std::ptrdiff_t>(kept),
                      filled.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out += "<path d=\"";
    for (std::size_t i = 0; i < kept; ++i) {
      std::size_t s = filled[i].second;
      append_polygon(out, fill_corners(layout.segments[s], normals[s], ordinates[s]));
    }
    out += "\"/>";
  }
  find_extreme_ends(layout, values, number, held);
  std::array<extreme, 2> extremes = {placed(held[0], layout, normals, scale),
                                     placed(held[1], layout, normals, scale)};
  for (const extreme& each : extremes) {
    if (!each.found || each.value == 0) continue;
    append_extreme(out, each);
    if (extremes[0].value == extremes[1].value) break;
  }
  out += "</g>";
}

// The scale: a bar as long as the largest ordinate, with its value.
void append_scale(std::string& out, const structure_layout& layout,
                  const std::array<double, diagram_count>& largest) {
  double bar = layout.ordinate_pixels;
  long bottom = layout.height - 8;
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    append_all(out, "<g class=\"scale", quantity == 0 ? "" : " hidden", "\" data-quantity=\"",
               quantity_name(quantity), "\"><line x1=\"8\" x2=\"8\" y1=\"", bottom, "\" y2=\"",
               std::round(static_cast<double>(bottom) - bar), "\"/><text x=\"14\" y=\"", bottom,
               "\">", std::round(bar), " px: ", quantity_name(quantity), " ",
               short_text(largest[quantity]), "</text></g>");
  }
}

void append_members(std::string& out, const structure_layout& layout,
                    std::span<const member> members, const group_budget& budget) {
  out += "<g class=\"members\">";
  if (budget.single) {
    for (const view_segment& segment : layout.segments) {
      const member& each = first_member(layout, segment, members);
      append_all(out, "<path data-element=\"", each.element, "\" data-grids=\"", each.a.grid, " ",
                 each.b.grid, "\" d=\"");
      append_line(out, segment);
      out += "\"/>";
    }
  } else {
    std::vector<const view_segment*> longest;
    for (const view_segment& segment : layout.segments) longest.push_back(&segment);
    auto length = [](const view_segment* s) {
      return std::hypot(s->pixels[2] - s->pixels[0], s->pixels[3] - s->pixels[1]);
    };
    std::size_t kept = std::min(budget.lines, longest.size());
    std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(kept),
                      longest.end(), [&](auto a, auto b) { return length(a) > length(b); });
    out += "<path d=\"";
    for (std::size_t i = 0; i < kept; ++i) append_line(out, *longest[i]);
    out += "\"/>";
  }
  out += "</g>";
}

// `shown`: the layouts shown first, whose members the note counts; the
// budget is told against every layout, any of which the buttons show.
void append_note(std::string& page, std::span<const structure_layout> layouts, std::size_t shown,
                 std::size_t left_out, const group_budget& budget) {
  if (left_out > 0) {
    append_all(page, "<p class=\"note\">", left_out,
               left_out == 1 ? " element is" : " elements are",
               " not drawn on the structure or along its beam lines: the first load case lacks "
               "the line of an end, or an end lies at inf, nan or beyond ±1e38.</p>");
  }
  std::size_t too_short = 0;
  for (const structure_layout& layout : layouts.first(shown)) too_short += layout.too_short;
  std::size_t most_segments = 0;  // of a view: what a budget at least that large draws whole
  for (const structure_layout& layout : layouts) {
    most_segments = std::max(most_segments, layout.segments.size());
  }
  if (too_short > 0) {
    append_all(page, "<p class=\"note\">", too_short,
               too_short == 1 ? " member shorter than a pixel and away from the others in its "
                                "view is not drawn there.</p>"
                              : " members shorter than a pixel and away from the others in their "
                                "view are not drawn there.</p>");
  }
  if (!budget.single) {
    page += "<p class=\"note\">Too many members to draw one by one: each diagram fills ";
    if (budget.filled >= most_segments) {
      page += "every member, ";
    } else {
      append_all(page, "the ", budget.filled, " members with its largest ordinates, ");
    }
    if (budget.lines >= most_segments) {
      page += "every member line is drawn, ";
    } else {
      append_all(page, "at most ", budget.lines, " member lines are drawn, the longest, ");
    }
    page += "and hovering shows no member.</p>";
  }
}

}  // namespace

laid_out_views lay_out_views(std::span<const member> members, const member_forces& forces,
                             const std::vector<view_kind>& views, executor* jobs,
                             const swept_members* swept) {
  laid_out_views out;
  out.shown = views.size();
  out.left_out = static_cast<std::size_t>(std::count_if(
      members.begin(), members.end(), [](const member& each) { return !drawable_member(each); }));
  // Every view is drawn, the chosen ones first and shown, then the
  // isometric one, which shows what the planes do not, and the other
  // planes; the page's view buttons show one of them instead.
  std::vector<view_kind> drawn = views;
  for (view_kind view : {view_kind::iso, view_kind::xz, view_kind::xy, view_kind::yz}) {
    if (std::find(drawn.begin(), drawn.end(), view) == drawn.end()) drawn.push_back(view);
  }
  // The views' layouts and the quantities' values side by side; the
  // layouts, which take longest, begin first.
  out.layouts.resize(drawn.size());
  std::optional<swept_members> swept_here;
  if (swept == nullptr) swept = &swept_here.emplace(sweep_members(members, jobs));
  run_each(jobs, drawn.size() + diagram_count, [&](std::size_t i) {
    if (i >= drawn.size()) {
      std::size_t quantity = i - drawn.size();
      out.values[quantity] = values_of(swept->held, forces, quantity);
      out.largest[quantity] = out.values[quantity].largest;
      return;
    }
    bool beside = i < views.size() && views.size() > 1;
    long width = beside ? structure_width / static_cast<long>(views.size()) - 8 : structure_width;
    out.layouts[i] = lay_out_structure(members, drawn[i], width, structure_height,
                                       swept->bounds[static_cast<std::size_t>(drawn[i])], jobs);
  });
  return out;
}

void add_structure_views(page_pieces& pieces, const laid_out_views& laid_out,
                         std::span<const member> members, const load_case_table& case_names,
                         std::size_t bytes, executor* jobs) {
  // The members hold the cases and combinations with a colour, one a slot.
  std::array<std::uint32_t, curve_slots> numbers =
      slot_cases(case_names, curve_slot_map(case_names.count() - case_names.file_cases()));
  std::vector<std::uint32_t> slots;  // from 1: those that hold a case or combination
  for (std::uint32_t slot = 0; slot < curve_slots; ++slot) {
    if (numbers[slot] != 0) slots.push_back(slot + 1);
  }
  std::size_t drawn_cases = slots.size();
  const std::vector<structure_layout>& layouts = laid_out.layouts;
  const std::array<double, diagram_count>& largest = laid_out.largest;
  std::size_t segments = 0;
  for (const structure_layout& layout : layouts) segments += layout.segments.size();
  std::size_t groups = std::max<std::size_t>(1, drawn_cases * diagram_count);
  group_budget budget = budget_for(segments, groups, layouts.size(), bytes);
  std::string& page = pieces.add("<section class=\"structure-views\"><h2>Structure</h2>");
  page += "<div class=\"picker\" role=\"group\" aria-label=\"diagram\">";
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    append_all(page, "<button type=\"button\" data-show-quantity=\"", quantity_name(quantity),
               "\" aria-pressed=\"", quantity == 0 ? "true" : "false", "\">",
               quantity_name(quantity), "</button>");
  }
  page += "</div><div class=\"picker\" role=\"group\" aria-label=\"view\">";
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    view_kind view = layouts[i].view;
    append_all(page, "<button type=\"button\" data-view=\"", view_name(view), "\" aria-pressed=\"",
               i < laid_out.shown ? "true" : "false", "\">", view_name(view), "</button>");
  }
  page += "</div><div class=\"views\">";
  std::vector<std::vector<point>> normals(layouts.size());
  run_each(jobs, layouts.size(), [&](std::size_t i) { normals[i] = segment_normals(layouts[i]); });
  // Every view's groups and member lines side by side, put on the page in
  // order; the lines, which sort the segments, first.
  std::size_t per_view = diagram_count * slots.size();
  std::vector<std::string> drawn_groups(layouts.size() * per_view);
  std::vector<std::string> drawn_members(layouts.size());
  run_each(jobs, layouts.size() + drawn_groups.size(), [&](std::size_t part) {
    if (part < layouts.size()) {
      append_members(drawn_members[part], layouts[part], members, budget);
      append_scale(drawn_members[part], layouts[part], largest);
      return;
    }
    std::size_t g = part - layouts.size();
    const structure_layout& layout = layouts[g / per_view];
    std::size_t quantity = g % per_view / slots.size();
    std::size_t i = g % slots.size();
    double scale = largest[quantity] > 0 ? layout.ordinate_pixels / largest[quantity] : 0;
    std::uint32_t number = numbers[slots[i] - 1];
    append_group(drawn_groups[g], layout, normals[g / per_view], members, laid_out.values[quantity],
                 {case_names.label(number), case_names.is_combination(number)}, slots[i], quantity,
                 scale, budget, quantity == 0 && i == 0);
  });
  // The groups and lines are most of the page: moved into it, not copied.
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const structure_layout& layout = layouts[i];
    append_all(pieces.add(), "<svg class=\"structure", i < laid_out.shown ? "" : " hidden",
               "\" data-view=\"", view_name(layout.view), "\" width=\"", layout.width,
               "\" height=\"", layout.height, "\" viewBox=\"0 0 ", layout.width, " ", layout.height,
               "\" role=\"img\" aria-label=\"the structure in ", view_name(layout.view),
               "\"><text class=\"view-name\" x=\"", layout.width - 8,
               "\" y=\"16\" text-anchor=\"end\">", view_name(layout.view), "</text>");
    for (std::size_t g = i * per_view; g < (i + 1) * per_view; ++g) {
      pieces.take(std::move(drawn_groups[g]));
    }
    pieces.take(std::move(drawn_members[i]));
    pieces.add("</svg>");
  }
  std::string& end = pieces.add("</div>");
  append_note(end, layouts, laid_out.shown, laid_out.left_out, budget);
  end += "</section>\n";
}

void append_structure_views(std::string& page, std::span<const member> members,
                            const member_forces& forces, const load_case_table& cases,
                            const std::vector<view_kind>& views, std::size_t bytes,
                            executor* jobs) {
  page_pieces pieces;
  add_structure_views(pieces, lay_out_views(members, forces, views, jobs), members, cases, bytes,
                      jobs);
  page += pieces.joined();
}

}  // namespace quorlan
