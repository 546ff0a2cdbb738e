// The structure in one view, at the view's pixel resolution: every member a
// segment between its end grids in whole pixels, members that fall on the
// same pixels drawn once, and members within one pixel drawn into the fill
// of a segment that ends there, so that a model of any size gives at most as
// many segments as the view can show, and every value still counts. The diagrams stand on the
// segments perpendicular to them, the largest ordinate a tenth of the model's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "diagrams/compute/member_table.h"
#include "diagrams/compute/view_plane.h"

namespace quorlan {

class executor;

struct view_segment {
  std::array<long, 4> pixels{};  // x1 y1 x2 y2, y downwards; the first end the smaller
  std::size_t first = 0;         // its members: member_list[first, first + count)
  std::size_t count = 0;
  std::size_t first_run = 0;  // the same members as runs[first_run, first_run + run_count)
  std::size_t run_count = 0;
};

// A member on a segment: its place in the member list, and whether its end
// A is the segment's second end. Four bytes, as every diagram drawn on the
// views reads them all.
struct segment_member {
  std::uint32_t member : 29 = 0;
  bool reversed : 1 = false;
  // A member within one pixel stands at one end of the segment: 0 or 1;
  // -1 for a member that spans it.
  int at_end : 2 = -1;
};
static_assert(sizeof(segment_member) == 4);

// The end of its segment (0 or 1) at which a member's `end` stands.
inline std::size_t end_on_segment(const segment_member& on, element_end end) {
  if (on.at_end >= 0) return static_cast<std::size_t>(on.at_end);
  return (end == element_end::a) != on.reversed ? 0 : 1;
}

// Positive values stand to the right of the way from end A to end B: seen
// the other way along the segment, they change sides.
inline double side_on_segment(const segment_member& on) { return on.reversed ? -1 : 1; }

// Members next to one another in the member list that are next to one
// another in the members too, and stand on their segment alike: the
// diagrams sweep each run's values as one block of memory.
struct member_run {
  std::uint32_t first = 0;  // members[first, first + count)
  std::uint32_t count = 0;
  bool reversed = false;
  std::int8_t at_end = -1;
};

struct structure_layout {
  view_kind view = view_kind::xz;
  long width = 0;  // of the view in pixels
  long height = 0;
  std::vector<view_segment> segments;  // in the order of their first members
  std::vector<segment_member> member_list;
  std::vector<member_run> runs;
  std::size_t members_drawn = 0;  // members with two finite ends on a segment
  std::size_t too_short = 0;      // members within one pixel where no segment ends
  double ordinate_pixels = 0;     // the largest ordinate: a tenth of the model's size
};

// Where the ends of the members drawn (both ends known and finite) lie in
// a view: u to the right, v upwards.
struct view_bounds {
  double low_u = 0, high_u = 0, low_v = 0, high_v = 0;
  bool any = false;

  // Only a smaller or larger value replaces the one held, so that bounds
  // joined in order are those met in one sweep.
  void widen(double low_at_u, double high_at_u, double low_at_v, double high_at_v);
};

// What the views and their diagrams need of every member, found in one
// sweep of the members (side by side on `jobs` when given): the slots each
// holds (bit s: slot s + 1), the bounds in each view, by its view_kind, and
// the extents of every finite end known.
struct swept_members {
  std::vector<std::uint32_t> held;
  std::array<view_bounds, view_count> bounds;
  model_extents extents;
};
swept_members sweep_members(std::span<const member> members, executor* jobs = nullptr);

// Whether `each` can be drawn: both ends read, at positions within what
// every drawing holds.
bool drawable_member(const member& each);

// `width`: the view's width in pixels; its height follows the model, up to
// `max_height`. `bounds`: the view's, from sweep_members(). A large model
// is laid out on `jobs` when given.
structure_layout lay_out_structure(std::span<const member> members, view_kind view, long width,
                                   long max_height, const view_bounds& bounds,
                                   executor* jobs = nullptr);

// Ordinates on a segment, in pixels, at its first and second end: with one
// member from 0 to its values, else from the smallest to the largest of its
// members' (and 0), so that the fill covers every member drawn there.
struct segment_ordinates {
  std::array<double, 2> low{};
  std::array<double, 2> high{};
};

// One quantity's values of every member, each case's row read in one sweep
// of its own rather than from the members themselves; taken once for all
// the views.
struct member_values {
  std::vector<std::uint32_t> held;  // of members[m]: bit s, slot s + 1 is held
  std::array<const std::array<float, 2>*, member_cases> rows{};  // of each slot: at ends A and B
  double largest = 0;  // the largest finite |value| of a member end and slot it holds

  // Whether members[m] holds slot `number` (from 1), and then its value at `end`.
  bool has(std::size_t m, std::uint32_t number) const {
    return (held[m] >> (number - 1) & 1U) != 0;
  }
  float value(std::size_t m, std::uint32_t number, element_end end) const {
    return rows[number - 1][m][end == element_end::a ? 0 : 1];
  }
};

// `held`: of each member, as sweep_members() gives them. Points into
// `forces`, which must outlive it.
member_values values_of(std::vector<std::uint32_t> held, const member_forces& forces,
                        std::size_t quantity);

// The member end that holds an extreme finite value, the first of equal ones
// in the order of the segments and their members. While the segments are
// swept only the value and the first segment to hold it are known.
struct extreme_end {
  double value = 0;
  std::size_t segment = 0;
  segment_member on;
  element_end end = element_end::a;
  bool found = false;
};

// The largest and the smallest value met so far.
using value_extremes = std::array<extreme_end, 2>;

// The ordinates on segment `s` of `layout`, which also raises the values of
// `extremes` by those of its members, read once for both. `number`: the
// slot of the case or combination, from 1.
segment_ordinates ordinates_and_extremes(const structure_layout& layout, std::size_t s,
                                         const member_values& values, std::uint32_t number,
                                         double pixels_per_value, value_extremes& extremes);

// Once every segment is swept: the member end of each extreme, the first on
// its segment to hold its value.
void find_extreme_ends(const structure_layout& layout, const member_values& values,
                       std::uint32_t number, value_extremes& extremes);

}  // namespace quorlan
