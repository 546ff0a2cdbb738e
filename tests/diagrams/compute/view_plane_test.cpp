/*
 * Checks how a model's extents lead to the planes it is drawn in, and how a point is projected
 * onto each plane. Coordinates go through extents_of() into one model_extents, which
 * chosen_views() and lies_along_x() both read. Without a request the extents decide; a request
 * overrides them.
 */
#include "diagrams/compute/view_plane.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using views = std::vector<view_kind>;
using position3 = std::array<double, 3>;

// An empty list returns the extents as constructed, which the "nothing" row relies on.
model_extents extents_of(const std::vector<position3>& positions) {
  model_extents extents;
  for (const position3& each : positions) extents.cover(each);
  return extents;
}

TEST(ViewPlane, ShowsAModelInThePlaneItLiesInAndTellsALineAlongX) {
  struct row {
    const char* model;
    std::vector<position3> positions;
    views expected;
    bool along_x;
  };
  // Flatness is relative to the largest extent: 1e-6 over 10 and 5e-6 over 8 are both below a
  // millionth and count as flat, while 8e-3 over 8 is a thousandth and brings in all three planes.
  // In the last row the infinite point must be dropped whole: if only its x were skipped, its y of
  // 5 would make the frame 3-D. A single point and an empty model count as lying along x, so that
  // answer needs no length in x.
  const std::vector<row> rows = {
      {"a frame in x-z", {{0, 0, 0}, {8, 0, 0}, {0, 0, 6}, {8, 0, 6}}, {view_kind::xz}, false},
      {"a grillage in x-y", {{0, 0, 2}, {6, 0, 2}, {0, 4, 2}, {6, 4, 2}}, {view_kind::xy}, false},
      {"a frame in y-z", {{1, 0, 0}, {1, 5, 0}, {1, 5, 3}}, {view_kind::yz}, false},
      {"a beam along x", {{0, 1, 2}, {4, 1, 2}, {10, 1, 2}}, {view_kind::xz}, true},
      {"a beam along x, off by a ten-millionth", {{0, 0, 0}, {10, 1e-6, 0}}, {view_kind::xz}, true},
      {"a beam along y, seen from above", {{0, 0, 0}, {0, 10, 0}}, {view_kind::xy}, false},
      {"a column, seen from the side", {{0, 0, 0}, {0, 0, 4}}, {view_kind::xz}, false},
      {"one point", {{3, 3, 3}}, {view_kind::xz}, true},
      {"nothing", {}, {view_kind::xz}, true},
      // A millionth of the largest extent is still flat; a thousandth is not.
      {"a frame in x-z, y within 5e-6",
       {{0, 0, 0}, {8, 5e-6, 0}, {0, 0, 6}},
       {view_kind::xz},
       false},
      {"a frame 3-D by 8e-3",
       {{0, 0, 0}, {8, 8e-3, 0}, {0, 0, 6}},
       {view_kind::xz, view_kind::xy, view_kind::yz},
       false},
      {"a 3-D frame",
       {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {6, 4, 3}},
       {view_kind::xz, view_kind::xy, view_kind::yz},
       false},
      {"inf left out",
       {{0, 0, 0}, {8, 0, 6}, {std::numeric_limits<double>::infinity(), 5, 5}},
       {view_kind::xz},
       false},
  };
  for (const row& each : rows) {
    model_extents extents = extents_of(each.positions);
    EXPECT_EQ(chosen_views(extents, std::nullopt), each.expected) << each.model;
    EXPECT_EQ(lies_along_x(extents), each.along_x) << each.model;
  }
}

TEST(ViewPlane, TakesTheViewAskedFor) {
  // The frame has no depth in y, so yz shows it edge-on as a single line, and the request must
  // still win over the plane that the extents suggest.
  model_extents frame = extents_of({{0, 0, 0}, {8, 0, 6}});
  model_extents solid = extents_of({{0, 0, 0}, {8, 4, 6}});
  for (view_kind view : {view_kind::xz, view_kind::xy, view_kind::yz, view_kind::iso}) {
    EXPECT_EQ(chosen_views(frame, view), views{view});
    EXPECT_EQ(chosen_views(solid, view), views{view});
  }
}

TEST(ViewPlane, ReadsTheNamesOfTheViews) {
  struct row {
    std::string name;
    bool valid;
    view_request request;
  };
  const std::vector<row> rows = {
      {"xz", true, view_kind::xz},   {"xy", true, view_kind::xy},  {"yz", true, view_kind::yz},
      {"iso", true, view_kind::iso}, {"auto", true, std::nullopt}, {"", false, std::nullopt},
      {"XZ", false, std::nullopt},   {"zx", false, std::nullopt},  {"xz ", false, std::nullopt},
      {"3d", false, std::nullopt},
  };
  for (const row& each : rows) {
    view_request request = view_kind::yz;  // a request that a failed read leaves
    EXPECT_EQ(parse_view_request(each.name, request), each.valid) << each.name;
    EXPECT_EQ(request, each.valid ? each.request : view_request{view_kind::yz}) << each.name;
    // "auto" is valid but holds no view, so there is nothing to dereference or to turn back into a
    // name.
    if (each.valid && each.request) {
      EXPECT_EQ(view_name(*each.request), each.name);
    }
  }
}

TEST(ViewPlane, ProjectsOntoEachView) {
  const position3 point = {2, 3, 5};
  EXPECT_EQ(project(view_kind::xz, point), (std::array<double, 2>{2, 5}));
  EXPECT_EQ(project(view_kind::xy, point), (std::array<double, 2>{2, 3}));
  EXPECT_EQ(project(view_kind::yz, point), (std::array<double, 2>{3, 5}));
  // Isometric: x and y at 30 degrees below the horizontal, z up.
  std::array<double, 2> iso = project(view_kind::iso, point);
  // The factors are the cosine and sine of 30 degrees, so (2, 3, 5) lands at about (-0.866, 2.5).
  // The tolerance allows for rounding in the last digits.
  EXPECT_NEAR(iso[0], (2 - 3) * 0.8660254037844386, 1e-12);
  EXPECT_NEAR(iso[1], 5 - (2 + 3) * 0.5, 1e-12);
}

}  // namespace
}  // namespace quorlan
