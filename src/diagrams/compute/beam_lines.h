// Beam lines: chains of members joined end to end at a shared grid in one
// straight line, each drawn against the distance along it. Two members join
// at a grid when each is the only member there that goes on straight from
// the other; a member that lies in no longer chain is a line of its own.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "diagrams/compute/member_table.h"

namespace quorlan {

// The sine of the largest angle between two members where they join, and
// between any member of a line and the member it was found from.
inline constexpr double straight_tolerance = 1e-3;

struct line_member {
  std::size_t member = 0;  // its place in the member list
  bool reversed = false;   // the line runs from its end B to its end A
  double start = 0;        // distance along the line of the end it starts at
  double length = 0;
};

struct beam_line {
  std::vector<line_member> members;  // in order along the line
  double length = 0;
};

// Every line of the members that have both ends, longest first (of equal
// lengths, in the order of their first member).
std::vector<beam_line> find_beam_lines(std::span<const member> members);

// How many members of no length (both ends at one point) are on none of `lines`.
std::size_t off_lines_of_no_length(std::span<const member> members,
                                   const std::vector<beam_line>& lines);

}  // namespace quorlan
