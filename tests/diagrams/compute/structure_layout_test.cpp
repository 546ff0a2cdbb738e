#include "diagrams/compute/structure_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "results/force_lines.h"
#include "test_members.h"

namespace quorlan {
namespace {

using testing::make_member;

// The layout of a view of `members`, its bounds found by a sweep of them.
structure_layout laid_out(std::span<const member> members, view_kind view, long width,
                          long max_height, executor* jobs = nullptr) {
  swept_members swept = sweep_members(members, jobs);
  return lay_out_structure(members, view, width, max_height,
                           swept.bounds[static_cast<std::size_t>(view)], jobs);
}

TEST(StructureLayout, FitsTheModelAndItsOrdinatesIntoTheView) {
  // A 10 wide beam: a tenth of it, 1, stands for the largest ordinate on
  // each side, and 24 pixels frame it all: 1000 - 48 pixels for 12 units.
  testing::test_structure beam;
  beam.add(make_member(1, 1, {0, 0, 0}, 2, {10, 0, 0}), 5, -10);
  structure_layout layout = laid_out(beam.members, view_kind::xz, 1000, 600);
  EXPECT_EQ(layout.width, 1000);
  const double scale = 952.0 / 12;  // pixels per unit
  EXPECT_DOUBLE_EQ(layout.ordinate_pixels, scale);
  EXPECT_EQ(layout.height, std::lround(2 * scale) + 48);
  ASSERT_EQ(layout.segments.size(), 1u);
  const double left = (1000 - 10 * scale) / 2;
  const long level = std::lround(24 + scale);
  EXPECT_EQ(layout.segments[0].pixels,
            (std::array<long, 4>{std::lround(left), level, std::lround(left + 10 * scale), level}));
  // The ordinates at 2 pixels a unit: from 0 to each end's value.
  value_extremes extremes;
  member_values values = values_of(sweep_members(beam.members).held, beam.forces, bm1);
  segment_ordinates at = ordinates_and_extremes(layout, 0, values, 1, 2, extremes);
  find_extreme_ends(layout, values, 1, extremes);
  EXPECT_EQ(at.low, (std::array<double, 2>{0, 0}));
  EXPECT_EQ(at.high, (std::array<double, 2>{10, -20}));
  EXPECT_EQ(extremes[0].value, 5);
  EXPECT_EQ(extremes[0].end, element_end::a);
  EXPECT_EQ(extremes[1].value, -10);
  EXPECT_EQ(extremes[1].end, element_end::b);
}

TEST(StructureLayout, DrawsCoincidentMembersOnceAndThoseWithinAPixelIntoTheirNeighbour) {
  testing::test_structure members;
  members.add(make_member(1, 1, {0, 0, 0}, 2, {10, 0, 0}), 4, 2);
  // The same line drawn the other way: its values change sides.
  members.add(make_member(2, 2, {10, 0, 0}, 1, {0, 0, 0}), 6, -3);
  // A millionth long, at grid 2: within its pixel.
  members.add(make_member(3, 2, {10, 0, 0}, 3, {10, 0, 1e-6}), 7, 1);
  // Out of the x-z view, seen end on at grid 2.
  members.add(make_member(4, 2, {10, 0, 0}, 4, {10, 5, 0}), 1, -8);
  // Within a pixel where no segment ends.
  members.add(make_member(5, 5, {5, 0, 3}, 6, {5, 0, 3 + 1e-6}), 99, 99);
  structure_layout layout = laid_out(members.members, view_kind::xz, 1000, 600);
  ASSERT_EQ(layout.segments.size(), 1u);
  EXPECT_EQ(layout.segments[0].count, 4u);
  EXPECT_EQ(layout.members_drawn, 4u);
  EXPECT_EQ(layout.too_short, 1u);
  ASSERT_EQ(layout.member_list.size(), 4u);
  EXPECT_FALSE(layout.member_list[0].reversed);
  EXPECT_TRUE(layout.member_list[1].reversed);
  EXPECT_EQ(layout.member_list[2].at_end, 1);  // grid 2 is the segment's second end
  EXPECT_EQ(layout.member_list[3].at_end, 1);
  // Member 1: 4 and 2; member 2 seen from its end B: 3 and -6; members 3
  // and 4 at the second end: 7, 1, 1 and -8. The fill covers them all, and 0.
  // The largest, 7, is member 3's at its end A; the smallest member 4's at B.
  value_extremes extremes;
  member_values values = values_of(sweep_members(members.members).held, members.forces, bm1);
  segment_ordinates at = ordinates_and_extremes(layout, 0, values, 1, 1, extremes);
  find_extreme_ends(layout, values, 1, extremes);
  EXPECT_EQ(at.low, (std::array<double, 2>{0, -8}));
  EXPECT_EQ(at.high, (std::array<double, 2>{4, 7}));
  EXPECT_EQ(extremes[0].value, 7);
  EXPECT_EQ(extremes[0].on.member, 2u);
  EXPECT_EQ(extremes[0].end, element_end::a);
  EXPECT_EQ(extremes[1].value, -8);
  EXPECT_EQ(extremes[1].on.member, 3u);
  EXPECT_EQ(extremes[1].end, element_end::b);
}

TEST(StructureLayout, LaysOutAPlaneFrameInItsPlane) {
  std::vector<member> frame = testing::two_by_two_frame();
  structure_layout layout = laid_out(frame, view_kind::xz, 960, 460);
  EXPECT_EQ(layout.segments.size(), frame.size());
  EXPECT_EQ(layout.too_short, 0u);
  // Seen from above, the frame is one line: the beams of both floors
  // coincide, and the columns are points at their ends, drawn into the
  // first beam to end there.
  structure_layout above = laid_out(frame, view_kind::xy, 960, 460);
  EXPECT_EQ(above.too_short, 0u);
  ASSERT_EQ(above.segments.size(), 2u);
  EXPECT_EQ(above.segments[0].count, 6u);  // 201, 203; columns 101, 104 and 102, 105
  EXPECT_EQ(above.segments[1].count, 4u);  // 202, 204; columns 103, 106
}

// 40,000 members along a beam of 20 spans, by the remainder of their
// number over 4: 0 a span, 1 the same span the other way, 2 within a pixel
// at the span's first grid, 3 within a pixel away from the beam, or every
// other one without its end B.
std::vector<member> many_members() {
  std::vector<member> many;
  for (std::int32_t i = 0; i < 40000; ++i) {
    double j = (i / 4) % 20;
    switch (i % 4) {
      case 0:
        many.push_back(make_member(i, 1, {j, 0, 0}, 2, {j + 1, 0, 0}));
        break;
      case 1:
        many.push_back(make_member(i, 2, {j + 1, 0, 0}, 1, {j, 0, 0}));
        break;
      case 2:
        many.push_back(make_member(i, 1, {j, 0, 0}, 3, {j, 0, 1e-6}));
        break;
      default:
        many.push_back(make_member(i, 4, {j + 0.5, 0, 3}, 5, {j + 0.5, 0, 3 + 1e-6}));
        many.back().has_b = (i / 4) % 2 == 1;
    }
  }
  return many;
}

TEST(StructureLayout, LaysOutManyMembersInTheOrderTheyAreMet) {
  std::vector<member> many = many_members();
  structure_layout layout = laid_out(many, view_kind::xz, 1000, 600);
  ASSERT_EQ(layout.segments.size(), 20u);
  EXPECT_EQ(layout.members_drawn, 30000u);
  EXPECT_EQ(layout.too_short, 5000u);
  // Each span's 500 members either way, then those within a pixel at its
  // second grid, the first span's at its first grid too.
  for (std::size_t s = 0; s < 20; ++s) {
    std::size_t count = s == 0 ? 2000 : s == 19 ? 1000 : 1500;
    EXPECT_EQ(layout.segments[s].count, count) << s;
    EXPECT_EQ(layout.segments[s].first, s == 0 ? 0 : 500 + 1500 * s) << s;
  }
  const segment_member* first_span = &layout.member_list[0];
  EXPECT_EQ(first_span[0].member, 0u);
  EXPECT_EQ(first_span[1].member, 1u);
  EXPECT_TRUE(first_span[1].reversed);
  EXPECT_EQ(first_span[2].member, 80u);
  EXPECT_EQ(first_span[1000].member, 2u);  // at grid 0
  EXPECT_EQ(first_span[1000].at_end, 0);
  EXPECT_EQ(first_span[1001].member, 6u);  // at grid 1
  EXPECT_EQ(first_span[1001].at_end, 1);
  EXPECT_EQ(layout.member_list[layout.segments[1].first + 1000].member, 10u);  // at grid 2
}

TEST(StructureLayout, LaysOutTheSameOnAnExecutor) {
  std::vector<member> many = many_members();
  executor jobs(thread_budget(4));
  for (view_kind view : {view_kind::xz, view_kind::xy, view_kind::iso}) {
    structure_layout alone = laid_out(many, view, 960, 460);
    structure_layout beside = laid_out(many, view, 960, 460, &jobs);
    EXPECT_EQ(beside.height, alone.height);
    EXPECT_EQ(beside.ordinate_pixels, alone.ordinate_pixels);
    EXPECT_EQ(beside.members_drawn, alone.members_drawn);
    EXPECT_EQ(beside.too_short, alone.too_short);
    ASSERT_EQ(beside.segments.size(), alone.segments.size());
    for (std::size_t s = 0; s < alone.segments.size(); ++s) {
      EXPECT_EQ(beside.segments[s].pixels, alone.segments[s].pixels);
      EXPECT_EQ(beside.segments[s].first, alone.segments[s].first);
      EXPECT_EQ(beside.segments[s].count, alone.segments[s].count);
    }
    ASSERT_EQ(beside.member_list.size(), alone.member_list.size());
    for (std::size_t k = 0; k < alone.member_list.size(); ++k) {
      EXPECT_EQ(beside.member_list[k].member, alone.member_list[k].member);
      EXPECT_EQ(beside.member_list[k].reversed, alone.member_list[k].reversed);
      EXPECT_EQ(beside.member_list[k].at_end, alone.member_list[k].at_end);
    }
  }
}

// The ordinates and extremes of a segment found member by member, in the
// order of the member list: what the sweep by runs must give.
segment_ordinates ordinates_one_by_one(const structure_layout& layout, std::size_t s,
                                       const member_values& values, std::uint32_t number,
                                       double pixels_per_value, value_extremes& found) {
  const view_segment& segment = layout.segments[s];
  segment_ordinates at;
  bool merged = segment.count > 1;
  for (std::size_t k = segment.first; k < segment.first + segment.count; ++k) {
    const segment_member& on = layout.member_list[k];
    if (!values.has(on.member, number)) continue;
    for (element_end end : {element_end::a, element_end::b}) {
      double value = values.value(on.member, number, end);
      bool finite = std::isfinite(value);
      if (finite) {
        if (!found[0].found || value > found[0].value) found[0] = {value, s, on, end, true};
        if (!found[1].found || value < found[1].value) found[1] = {value, s, on, end, true};
      }
      double ordinate = finite ? side_on_segment(on) * value * pixels_per_value : 0;
      std::size_t i = end_on_segment(on, end);
      if (!merged) {
        at.high[i] = ordinate;
      } else {
        at.low[i] = std::min(at.low[i], ordinate);
        at.high[i] = std::max(at.high[i], ordinate);
      }
    }
  }
  return at;
}

// Members along a beam of 12 spans in a random order, some the other way,
// some within a pixel at a span's end or away from it, with few distinct
// values (ties), some not finite, and cases held at random.
testing::test_structure random_members(std::mt19937& random, std::size_t count) {
  const std::array<float, 13> kept = {0.0f,  -0.0f, 1.5f,   -1.5f,   2.0f,    -3.25f,  7.0f,
                                      -7.0f, 0.5f,  1e-40f, -1e-40f, 3.4e38f, -3.4e38f};
  const float not_finite[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  auto value = [&]() {
    std::uint32_t pick = random() % 20;
    if (pick < 2) return not_finite[random() % 3];
    return kept[random() % kept.size()];
  };
  testing::test_structure made;
  // Runs of members on one span, as a mesh gives them.
  double span = 0;
  int kind = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (random() % 6 == 0) {
      span = static_cast<double>(random() % 12);
      kind = static_cast<int>(random() % 8);
    }
    auto element = static_cast<std::int32_t>(i + 1);
    member each;
    if (kind < 4) {
      each = testing::make_member(element, 1, {span, 0, 0}, 2, {span + 1, 0, 0});
    } else if (kind < 6) {
      each = testing::make_member(element, 2, {span + 1, 0, 0}, 1, {span, 0, 0});
    } else if (kind == 6) {
      each = testing::make_member(element, 1, {span, 0, 0}, 3, {span, 0, 1e-6});
    } else {
      each = testing::make_member(element, 4, {span + 0.5, 0, 3}, 5, {span + 0.5, 0, 3 + 1e-6});
    }
    each.cases = static_cast<std::uint32_t>(random() % 4);
    each.combined = random() % 3 == 0 ? 1U << 4 : 0;
    made.add(each);
    for (std::uint32_t number : {1U, 2U, 5U}) {
      made.set(made.members.size() - 1, number, shear2, value(), value());
    }
  }
  return made;
}

void expect_same_extreme(const extreme_end& swept, const extreme_end& expected) {
  ASSERT_EQ(swept.found, expected.found);
  if (!expected.found) return;
  EXPECT_EQ(swept.value, expected.value);
  EXPECT_EQ(std::signbit(swept.value), std::signbit(expected.value));
  EXPECT_EQ(swept.segment, expected.segment);
  EXPECT_EQ(swept.on.member, expected.on.member);
  EXPECT_EQ(swept.end, expected.end);
}

TEST(StructureLayout, SweepsEachSegmentsRunsAsItsMembersOneByOne) {
  std::mt19937 random(7);
  for (std::size_t trial = 0; trial < 60; ++trial) {
    testing::test_structure made = random_members(random, 1 + random() % 3000);
    structure_layout layout = laid_out(made.members, view_kind::xz, 1000, 600);
    // The runs cover the member list, segment by segment, in its order.
    std::size_t k = 0;
    for (const view_segment& segment : layout.segments) {
      ASSERT_EQ(k, segment.first);
      for (std::size_t r = segment.first_run; r < segment.first_run + segment.run_count; ++r) {
        const member_run& run = layout.runs[r];
        for (std::uint32_t m = run.first; m < run.first + run.count; ++m, ++k) {
          ASSERT_EQ(layout.member_list[k].member, m);
          ASSERT_EQ(layout.member_list[k].reversed, run.reversed);
          ASSERT_EQ(layout.member_list[k].at_end, run.at_end);
        }
      }
      ASSERT_EQ(k, segment.first + segment.count);
    }
    member_values values = values_of(sweep_members(made.members).held, made.forces, shear2);
    for (std::uint32_t number : {1U, 2U, 3U, 5U}) {
      for (double scale : {1.0, 0.37, 0.0, 1e38}) {
        value_extremes swept;
        value_extremes expected;
        for (std::size_t s = 0; s < layout.segments.size(); ++s) {
          segment_ordinates at = ordinates_and_extremes(layout, s, values, number, scale, swept);
          segment_ordinates one_by_one =
              ordinates_one_by_one(layout, s, values, number, scale, expected);
          EXPECT_EQ(at.low, one_by_one.low) << trial << " " << number << " " << s;
          EXPECT_EQ(at.high, one_by_one.high) << trial << " " << number << " " << s;
        }
        find_extreme_ends(layout, values, number, swept);
        expect_same_extreme(swept[0], expected[0]);
        expect_same_extreme(swept[1], expected[1]);
      }
    }
  }
}

TEST(StructureLayout, SweepsTheHeldSlotsBoundsAndExtentsAsOneByOne) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  executor jobs(thread_budget(4));
  for (std::size_t trial = 0; trial < 20; ++trial) {
    std::vector<member> members;
    for (std::size_t i = 0; i < 1 + random() % 30000; ++i) {
      member each = make_member(static_cast<std::int32_t>(i), 1,
                                {coordinate(random), coordinate(random), coordinate(random)}, 2,
                                {coordinate(random), coordinate(random), coordinate(random)});
      // Members not drawn: an end missing or not finite.
      if (random() % 10 == 0) each.has_b = false;
      if (random() % 10 == 0) each.a.position[random() % 3] = std::nan("");
      each.cases = static_cast<std::uint32_t>(random() % 5);
      each.combined = static_cast<std::uint32_t>(random() % 4) << 8;
      members.push_back(each);
    }
    for (executor* on : {static_cast<executor*>(nullptr), &jobs}) {
      swept_members swept = sweep_members(members, on);
      ASSERT_EQ(swept.held.size(), members.size());
      for (std::size_t m = 0; m < members.size(); ++m) {
        ASSERT_EQ(swept.held[m], members[m].held_slots()) << m;
      }
      model_extents extents;
      for (const member& each : members) {
        if (each.has_a) extents.cover(each.a.position);
        if (each.has_b) extents.cover(each.b.position);
      }
      EXPECT_EQ(swept.extents.empty, extents.empty);
      EXPECT_EQ(swept.extents.low, extents.low) << trial;
      EXPECT_EQ(swept.extents.high, extents.high) << trial;
      for (std::size_t view = 0; view < view_count; ++view) {
        view_bounds expected;
        for (const member& each : members) {
          bool drawn = each.has_a && each.has_b;
          for (double coordinate : each.a.position) drawn = drawn && std::isfinite(coordinate);
          if (!drawn) continue;
          for (const member_end* end : {&each.a, &each.b}) {
            auto [u, v] = project(static_cast<view_kind>(view), end->position);
            expected.widen(u, u, v, v);
          }
        }
        const view_bounds& found = swept.bounds[view];
        EXPECT_EQ(found.any, expected.any);
        EXPECT_EQ(found.low_u, expected.low_u) << trial << " " << view;
        EXPECT_EQ(found.high_u, expected.high_u) << trial << " " << view;
        EXPECT_EQ(found.low_v, expected.low_v) << trial << " " << view;
        EXPECT_EQ(found.high_v, expected.high_v) << trial << " " << view;
      }
    }
  }
}

TEST(StructureLayout, FindsTheLargestMagnitudeAsOneByOne) {
  std::mt19937 random(11);
  for (std::size_t trial = 0; trial < 40; ++trial) {
    testing::test_structure made = random_members(random, random() % 2000);
    double expected = 0;
    for (std::size_t m = 0; m < made.members.size(); ++m) {
      for (std::uint32_t number = 1; number <= member_cases; ++number) {
        if (!made.members[m].holds(number)) continue;
        for (element_end end : {element_end::a, element_end::b}) {
          float value = made.forces.value(m, number, shear2, end);
          if (std::isfinite(value)) expected = std::max<double>(expected, std::fabs(value));
        }
      }
    }
    EXPECT_EQ(values_of(sweep_members(made.members).held, made.forces, shear2).largest, expected)
        << trial;
  }
}

// A member as "element grid-a(x) grid-b(x) cases: A B A B ..." of its BM1.
std::string spelled(const member_table& table, std::size_t m) {
  const member& each = table.members()[m];
  std::string text = std::to_string(each.element);
  auto add_end = [&](bool known, const member_end& end) {
    text += ' ';
    if (!known) {
      text += '-';
      return;
    }
    text += std::to_string(end.grid);
    text += '(';
    text += std::to_string(end.position[0]);
    text += ')';
  };
  add_end(each.has_a, each.a);
  add_end(each.has_b, each.b);
  text += " cases:";
  for (std::uint32_t load_case = 1; load_case <= each.cases; ++load_case) {
    for (element_end end : {element_end::a, element_end::b}) {
      text += ' ';
      text += std::to_string(table.forces().value(m, load_case, bm1, end));
    }
  }
  return text;
}

TEST(MemberTable, GathersTheSameMembersLineByLineAndFromPartsSideBySide) {
  struct numbered {
    summary_line line;
    std::uint32_t load_case;
  };
  auto line = [](std::int32_t element, std::int32_t grid, element_end end, double x,
                 double bm1_value) {
    return summary_line{element, grid, end, {x, 0, 0}, {bm1_value, 0, 0, 0, 0, 0}};
  };
  const std::vector<numbered> lines = {
      {line(8, 2, element_end::a, 2, 5), 1},  // no end B
      {line(7, 1, element_end::a, 0, 1), 1},
      {line(7, 2, element_end::b, 2, 2), 1},
      {line(7, 1, element_end::a, 0, 3), 2},
      // A later case's grid does not move the member.
      {line(7, 9, element_end::b, 7, 4), 2},
  };
  const std::vector<std::string> expected = {
      "7 1(0.000000) 2(2.000000) cases: 1.000000 2.000000 3.000000 4.000000",
      "8 2(2.000000) - cases: 5.000000 0.000000"};

  member_table one_by_one;
  for (const numbered& each : lines) one_by_one.add(each.line, each.load_case);
  one_by_one.sort_by_element();
  member_table side_by_side;
  side_by_side.count_cases(7, 1);  // case 1 in one part, case 2 in another
  side_by_side.count_cases(8, 1);
  side_by_side.count_cases(7, 1);
  for (auto each = lines.rbegin(); each != lines.rend(); ++each) {
    side_by_side.fill(each->line, each->load_case);
  }
  side_by_side.sort_by_element();
  for (const member_table* table : {&one_by_one, &side_by_side}) {
    ASSERT_EQ(table->members().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(spelled(*table, i), expected[i]);
    }
  }
  EXPECT_EQ(values_of(sweep_members(one_by_one.members()).held, one_by_one.forces(), bm1).largest,
            5);
}

TEST(MemberTable, KeepsTheLoadCasesWithAColourOfTheirOwn) {
  member_table table;
  summary_line line{3, 1, element_end::a, {0, 0, 0}, {9, 0, 0, 0, 0, 0}};
  for (std::uint32_t load_case = 1; load_case <= member_cases + 2; ++load_case) {
    line.forces[bm1] = load_case;
    table.add(line, load_case);
  }
  ASSERT_EQ(table.members().size(), 1u);
  EXPECT_EQ(table.members()[0].cases, member_cases);
  EXPECT_EQ(table.forces().value(0, member_cases, bm1, element_end::a), member_cases);
  EXPECT_EQ(values_of(sweep_members(table.members()).held, table.forces(), bm1).largest,
            member_cases);
  // Counted, the member is whole once its first line is filled.
  member_table counted;
  counted.count_cases(3, member_cases + 2);
  line.forces[bm1] = 9;
  counted.fill(line, 1);
  ASSERT_EQ(counted.members().size(), 1u);
  EXPECT_EQ(counted.members()[0].element, 3);
  EXPECT_EQ(counted.members()[0].cases, member_cases);
  EXPECT_EQ(counted.forces().value(0, 1, bm1, element_end::a), 9);
}

TEST(MemberTable, GivesTheCombinationsTheirSlotsAfterTheCases) {
  // With two combinations the cases keep slots 1 to 8, the combinations 9
  // and 10; with ten, case 1 gives only the grids.
  struct table_case {
    std::size_t combinations;
    std::uint32_t cases;
    std::uint32_t first_combination;  // its slot from 1
  };
  for (const table_case& each : {table_case{2, 8, 9}, table_case{10, 0, 1}}) {
    member_table table{curve_slot_map(each.combinations)};
    summary_line line{3, 1, element_end::a, {0, 0, 0}, {9, 0, 0, 0, 0, 0}};
    for (std::uint32_t load_case = 1; load_case <= member_cases; ++load_case) {
      line.forces[bm1] = load_case;
      table.add(line, load_case);
    }
    element_pair pair{{3, 1, element_end::a, {0, 0, 0}, {-7, 0, 0, 0, 0, 0}},
                      {3, 2, element_end::b, {1, 0, 0}, {0.5, 0, 0, 0, 0, 0}}};
    table.add_combination(0, pair);
    table.add_combination(each.combinations, pair);  // one beyond them: no slot
    ASSERT_EQ(table.members().size(), 1u);
    const member& kept = table.members()[0];
    EXPECT_EQ(kept.cases, each.cases) << each.combinations;
    EXPECT_TRUE(kept.has_a);
    EXPECT_EQ(kept.a.grid, 1);
    EXPECT_TRUE(kept.holds(each.first_combination));
    EXPECT_EQ(table.forces().value(0, each.first_combination, bm1, element_end::a), -7);
    EXPECT_EQ(table.forces().value(0, each.first_combination, bm1, element_end::b), 0.5);
    for (std::uint32_t number = each.first_combination + 1; number <= member_cases; ++number) {
      EXPECT_FALSE(kept.holds(number)) << each.combinations << " " << number;
    }
    EXPECT_EQ(values_of(sweep_members(table.members()).held, table.forces(), bm1).largest,
              std::max(7.0, double(each.cases)));
  }
}

}  // namespace
}  // namespace quorlan
