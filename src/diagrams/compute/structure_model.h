// What the structure view and the beam lines are drawn from: the members,
// the views chosen for them and their beam lines.
#pragma once

#include <vector>

#include "diagrams/compute/beam_lines.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/view_plane.h"

namespace quorlan {

struct structure_model {
  member_rows members;
  member_forces forces;
  std::vector<view_kind> views;
  bool along_x = true;           // the model is one line along x
  std::vector<beam_line> lines;  // found only when it is not
};

// Takes the members out of `table`.
structure_model make_structure_model(member_table& table, view_request request);

}  // namespace quorlan
