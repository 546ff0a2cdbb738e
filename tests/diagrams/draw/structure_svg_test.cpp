#include "diagrams/draw/structure_svg.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../compute/test_members.h"
#include "results/force_lines.h"

namespace quorlan {
namespace {

using testing::make_member;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The markup between `start` and the next `end`.
std::string between(const std::string& text, const std::string& start, const std::string& end) {
  std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  return text.substr(from, text.find(end, from) - from);
}

// A portal in x-z: columns 1 (grid 1 to 2) and 3 (grid 4 to 3), beam 2
// (grid 2 to 3), two load cases.
testing::test_structure portal() {
  testing::test_structure portal;
  portal.add(make_member(1, 1, {0, 0, 0}, 2, {0, 0, 3}), -2, 4);
  portal.add(make_member(2, 2, {0, 0, 3}, 3, {6, 0, 3}), 4, 4);
  portal.add(make_member(3, 4, {6, 0, 0}, 3, {6, 0, 3}), 2, -4);
  for (std::size_t m = 0; m < portal.members.size(); ++m) {
    portal.members[m].cases = 2;
    portal.set(m, 2, shear1, 1, 1);
  }
  return portal;
}

TEST(StructureSvg, DrawsEveryMemberOfATinyFrameOnceWithAGroupPerCaseAndQuantity) {
  std::string whole;
  testing::test_structure frame = portal();
  append_structure_views(whole, frame.members, frame.forces, load_case_table(2, {}),
                         {view_kind::xz}, 100000);
  // The view chosen shows; the others are drawn for the view buttons.
  EXPECT_EQ(count(whole, "<svg class=\"structure\""), 1u);
  EXPECT_EQ(count(whole, "<svg class=\"structure\" data-view=\"xz\""), 1u);
  for (const char* other : {"iso", "xy", "yz"}) {
    std::string hidden = std::string("<svg class=\"structure hidden\" data-view=\"") + other;
    EXPECT_EQ(count(whole, hidden), 1u) << other;
    EXPECT_NE(whole.find(std::string("<button type=\"button\" data-view=\"") + other +
                         "\" aria-pressed=\"false\">"),
              std::string::npos)
        << other;
  }
  EXPECT_LT(whole.find("data-view=\"iso\" aria-pressed"),
            whole.find("data-view=\"xy\" aria-pressed"));
  std::string page = between(whole, "<svg class=\"structure\" data-view=\"xz\"", "</svg>");
  std::string lines = between(page, "<g class=\"members\">", "</g>");
  for (const char* element : {"1", "2", "3"}) {
    EXPECT_EQ(count(lines, std::string("data-element=\"") + element + "\""), 1u) << element;
  }
  EXPECT_EQ(count(lines, "data-element="), 3u);
  EXPECT_NE(lines.find("<path data-element=\"2\" data-grids=\"2 3\""), std::string::npos);
  // Two cases of four quantities; only case 1's BM1 shows at first.
  EXPECT_EQ(count(page, "<g class=\"case-diagram"), 8u);
  EXPECT_EQ(count(page, "<g class=\"case-diagram\" data-case="), 1u);
  for (const char* quantity : {"BM1", "BM2", "shear1", "shear2"}) {
    for (const char* load_case : {"1", "2"}) {
      std::string group = between(
          page, std::string("data-case=\"") + load_case + "\" data-quantity=\"" + quantity + "\"",
          "</g>");
      EXPECT_EQ(count(group, "<path data-element="), 3u) << quantity << " " << load_case;
    }
  }
  std::string first = between(page, "data-case=\"1\" data-quantity=\"BM1\"", "</g>");
  EXPECT_NE(first.find("<path data-element=\"1\" data-v=\"-2 4\""), std::string::npos);
  EXPECT_NE(first.find("<path data-element=\"3\" data-v=\"2 -4\""), std::string::npos);
  EXPECT_NE(whole.find("data-show-quantity=\"shear2\""), std::string::npos);
}

TEST(StructureSvg, FillsTheDiagramPerpendicularToTheMemberAndLabelsItsExtreme) {
  // A 10 wide beam in a 960 wide view: 912 pixels for 12 units; BM1 from 0
  // at end A to 10 at end B, which stands a tenth of the beam, 76 pixels,
  // below it (to the right of the way from A to B).
  testing::test_structure beam;
  beam.add(make_member(7, 1, {0, 0, 0}, 2, {10, 0, 0}), 0, 10);
  std::string page;
  append_structure_views(page, beam.members, beam.forces, load_case_table(1, {}), {view_kind::xz},
                         100000);
  // Left: (960 - 760) / 2 = 100; level: 24 + 76 = 100.
  EXPECT_NE(
      page.find("<path data-element=\"7\" data-v=\"0 10\" d=\"M100 100l760 0l0 76l-760 -76z\""),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("<path data-element=\"7\" data-grids=\"1 2\" d=\"M100 100L860 100\""),
            std::string::npos);
  // The label 4 pixels beyond the ordinate, below it: its baseline 10 lower.
  EXPECT_NE(
      page.find("<text class=\"extreme\" x=\"860\" y=\"190\" text-anchor=\"middle\">10</text>"),
      std::string::npos);
  EXPECT_NE(page.find(">76 px: BM1 10</text>"), std::string::npos);
}

// Members on the same pixels need not hold the same cases: the segment
// shows the case of any member that holds it.
TEST(StructureSvg, DrawsACaseThatTheFirstOfTwoCoincidentMembersLacks) {
  testing::test_structure pair;
  pair.add(make_member(1, 1, {0, 0, 0}, 2, {10, 0, 0}), 5, 5);
  pair.add(make_member(2, 1, {0, 0, 0}, 2, {10, 0, 0}), 6, 6);
  pair.members[1].cases = 2;
  pair.set(1, 2, bm1, 22, -11);
  std::string page;
  append_structure_views(page, pair.members, pair.forces, load_case_table(2, {}), {view_kind::xz},
                         100000);
  std::string second = between(page, "data-case=\"2\" data-quantity=\"BM1\"", "</g>");
  EXPECT_NE(second.find("<path data-element=\"2\" data-v=\"22 -11\""), std::string::npos) << second;
}

TEST(StructureSvg, DrawsAThreeDimensionalFrameInThreeViews) {
  testing::test_structure frame = portal();
  frame.add(make_member(4, 3, {6, 0, 3}, 5, {6, 5, 3}), 1, 1);
  std::string page;
  append_structure_views(page, frame.members, frame.forces, load_case_table(1, {}),
                         {view_kind::xz, view_kind::xy, view_kind::yz}, 100000);
  EXPECT_EQ(count(page, "<svg class=\"structure\""), 3u);
  for (const char* view : {"xz", "xy", "yz"}) {
    std::string svg =
        between(page, std::string("<svg class=\"structure\" data-view=\"") + view, "</svg>");
    EXPECT_FALSE(svg.empty()) << view;
  }
  // Seen along y, member 4 is a point at the beam's end; seen from above,
  // so are the columns: they are drawn into the fill there, not as lines.
  std::string xz = between(page, "<svg class=\"structure\" data-view=\"xz\"", "</svg>");
  EXPECT_EQ(count(between(xz, "<g class=\"members\">", "</g>"), "data-element="), 3u);
  std::string xy = between(page, "<svg class=\"structure\" data-view=\"xy\"", "</svg>");
  EXPECT_EQ(count(between(xy, "<g class=\"members\">", "</g>"), "data-element="), 2u);
  EXPECT_EQ(page.find("members shorter than a pixel"), std::string::npos);
}

// A grillage of 60 by 60 bays of 1 in x-y, two load cases: 7,320 members.
testing::test_structure grillage_of_60_bays() {
  testing::test_structure grillage;
  auto grid = [](int i, int j) { return 1 + i + 61 * j; };
  for (int i = 0; i <= 60; ++i) {
    for (int j = 0; j <= 60; ++j) {
      auto at = [](int x, int y) { return testing::position3{1.0 * x, 1.0 * y, 0}; };
      auto element = [&] { return static_cast<std::int32_t>(grillage.members.size() + 1); };
      if (i < 60) {
        grillage.add(make_member(element(), grid(i, j), at(i, j), grid(i + 1, j), at(i + 1, j)), i,
                     j);
      }
      if (j < 60) {
        grillage.add(make_member(element(), grid(i, j), at(i, j), grid(i, j + 1), at(i, j + 1)), j,
                     -i);
      }
      grillage.members.back().cases = 2;
    }
  }
  return grillage;
}

TEST(StructureSvg, KeepsToTheBytesItIsGiven) {
  testing::test_structure grillage = grillage_of_60_bays();
  ASSERT_EQ(grillage.members.size(), 7320u);
  for (std::size_t bytes : {20'000u, 100'000u, 400'000u}) {
    SCOPED_TRACE(bytes);
    std::string page;
    append_structure_views(page, grillage.members, grillage.forces, load_case_table(2, {}),
                           {view_kind::xy}, bytes);
    // Beside the shapes: the buttons, the groups' tags, labels and notes.
    EXPECT_LT(page.size(), bytes + 8000);
    EXPECT_GT(page.size(), bytes / 2);
    EXPECT_NE(page.find("Too many members to draw one by one"), std::string::npos);
  }
}

// The notes count what they leave out: a budget that holds every member
// of the view says so rather than name a number beyond the members.
TEST(StructureSvg, SaysWhatItLeavesOutOfTheStructure) {
  testing::test_structure grillage = grillage_of_60_bays();
  struct row {
    std::size_t bytes;
    std::vector<std::string> said;
  };
  const row rows[] = {
      {400'000u,
       {"each diagram fills the ", " members with its largest ordinates, at most ",
        " member lines are drawn, the longest, and hovering shows no member.</p>"}},
      {12'000'000u,
       {"each diagram fills every member, every member line is drawn, and hovering "
        "shows no member.</p>"}},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.bytes);
    std::string page;
    append_structure_views(page, grillage.members, grillage.forces, load_case_table(2, {}),
                           {view_kind::xy}, each.bytes);
    EXPECT_NE(page.find("<p class=\"note\">Too many members to draw one by one: "),
              std::string::npos);
    for (const std::string& part : each.said) {
      EXPECT_NE(page.find(part), std::string::npos) << part;
    }
  }

  // A frame of 12 by 12 bays on 3 floors: seen along an axis, the floors
  // or the bays lie on one another, while the iso view, drawn for its
  // button, shows the members apart.
  testing::test_structure frame3d;
  auto at = [](int i, int j, int k) { return testing::position3{1.0 * i, 1.0 * j, 3.0 * k}; };
  auto grid_of = [](int i, int j, int k) { return 1 + i + 13 * j + 169 * k; };
  auto add = [&](std::array<int, 3> a, std::array<int, 3> b) {
    auto element = static_cast<std::int32_t>(frame3d.members.size() + 1);
    frame3d.add(make_member(element, grid_of(a[0], a[1], a[2]), at(a[0], a[1], a[2]),
                            grid_of(b[0], b[1], b[2]), at(b[0], b[1], b[2])),
                element % 7, -element % 5);
  };
  for (int i = 0; i <= 12; ++i) {
    for (int j = 0; j <= 12; ++j) {
      for (int k = 0; k <= 3; ++k) {
        if (i < 12 && k > 0) add({i, j, k}, {i + 1, j, k});
        if (j < 12 && k > 0) add({i, j, k}, {i, j + 1, k});
        if (k < 3) add({i, j, k}, {i, j, k + 1});
      }
    }
  }
  std::vector<view_kind> axes = {view_kind::xy, view_kind::xz, view_kind::yz};
  laid_out_views laid = lay_out_views(frame3d.members, frame3d.forces, axes);
  ASSERT_EQ(laid.layouts.size(), 4u);
  ASSERT_EQ(laid.layouts[3].view, view_kind::iso);
  ASSERT_GT(laid.layouts[3].segments.size(), 2 * laid.layouts[0].segments.size());
  // From a budget that draws every line of the views shown to one that
  // draws every line of all four, the note says what each view draws.
  for (std::size_t bytes : {60'000u, 170'000u, 400'000u, 1'000'000u}) {
    SCOPED_TRACE(bytes);
    std::string page;
    append_structure_views(page, frame3d.members, frame3d.forces, load_case_table(1, {}), axes,
                           bytes);
    bool all_lines = page.find("every member line is drawn") != std::string::npos;
    EXPECT_NE(all_lines, page.find(" member lines are drawn, the longest") != std::string::npos);
    std::size_t lines = 0;
    std::size_t segments = 0;
    for (const structure_layout& layout : laid.layouts) {
      std::string svg = between(
          page, "data-view=\"" + std::string(view_name(layout.view)) + "\" width=", "</svg>");
      lines += count(between(svg, "<g class=\"members\">", "</g>"), "M");
      segments += layout.segments.size();
    }
    EXPECT_EQ(all_lines, lines == segments) << lines << " of " << segments;
  }

  // One member within a pixel where no other ends.
  testing::test_structure frame = portal();
  frame.add(make_member(4, 5, {3, 0, 1}, 6, {3, 0, 1 + 1e-6}), 1, 1);
  std::string page;
  append_structure_views(page, frame.members, frame.forces, load_case_table(1, {}), {view_kind::xz},
                         100000);
  EXPECT_NE(page.find("<p class=\"note\">1 member shorter than a pixel and away from the "
                      "others in its view is not drawn there.</p>"),
            std::string::npos);
}

TEST(StructureSvg, DrawsTheSameViewsSideBySide) {
  // Members one by one (the portal) and in paths (the grillage), on four
  // threads and on the caller's alone.
  executor jobs(thread_budget(4));
  std::array<testing::test_structure, 2> structures = {portal(), grillage_of_60_bays()};
  for (const testing::test_structure& each : structures) {
    SCOPED_TRACE(each.members.size());
    std::string alone;
    append_structure_views(alone, each.members, each.forces, load_case_table(2, {}),
                           {view_kind::xz}, 100000);
    std::string side_by_side;
    append_structure_views(side_by_side, each.members, each.forces, load_case_table(2, {}),
                           {view_kind::xz}, 100000, &jobs);
    EXPECT_EQ(side_by_side, alone);
  }
  jobs.join();
}

}  // namespace
}  // namespace quorlan
