// Members written out by hand for the tests of the structure's computing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagrams/compute/member_table.h"

namespace quorlan::testing {

using position3 = std::array<double, 3>;

// A member of one load case from grid `a` at `from` to grid `b` at `to`.
inline member make_member(std::int32_t element, std::int32_t a, position3 from, std::int32_t b,
                          position3 to) {
  member made;
  made.element = element;
  made.a = {a, from};
  made.b = {b, to};
  made.has_a = made.has_b = true;
  made.cases = 1;
  return made;
}

// Members with their forces, as the structure view takes them.
struct test_structure {
  std::vector<member> members;
  member_forces forces;

  // `made`, with BM1 of case 1 `bm1_a` at end A and `bm1_b` at end B.
  void add(const member& made, float bm1_a = 0, float bm1_b = 0) {
    members.push_back(made);
    if (members.size() > forces.room())
      forces.make_room(2 * members.size(), (1U << member_cases) - 1);
    set(members.size() - 1, 1, bm1, bm1_a, bm1_b);
  }
  void set(std::size_t m, std::uint32_t number, std::size_t quantity, float a, float b) {
    forces.ends(m, number, quantity) = {a, b};
  }
};

inline test_structure structure_of(const std::vector<member>& members) {
  test_structure made;
  for (const member& each : members) made.add(each);
  return made;
}

// The plane frame of the examples: two bays of 4 and two storeys of 3 in x-z;
// grids 1-3 at the foot, 4-6 and 7-9 above; columns 101-106, beams 201-204.
inline std::vector<member> two_by_two_frame() {
  auto at = [](std::int32_t grid) {
    return position3{4.0 * ((grid - 1) % 3), 0, 3.0 * ((grid - 1) / 3)};
  };
  std::vector<member> frame;
  const std::array<std::array<std::int32_t, 3>, 10> rows = {{{101, 1, 4},
                                                             {102, 2, 5},
                                                             {103, 3, 6},
                                                             {104, 4, 7},
                                                             {105, 5, 8},
                                                             {106, 6, 9},
                                                             {201, 4, 5},
                                                             {202, 5, 6},
                                                             {203, 7, 8},
                                                             {204, 8, 9}}};
  for (const auto& [element, a, b] : rows)
    frame.push_back(make_member(element, a, at(a), b, at(b)));
  return frame;
}

}  // namespace quorlan::testing
