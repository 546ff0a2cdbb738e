// What the structure view and the beam lines are drawn from: the members,
// the views chosen for them and their beam lines.
#pragma once

#include <vector>

#include "diagrams/compute/beam_lines.h"
#include "diagrams/compute/member_table.h"
#include "diagrams/compute/structure_layout.h"
#include "diagrams/compute/view_plane.h"

namespace quorlan {

struct structure_model {
  member_rows members;
  member_forces forces;
  swept_members swept;  // of the members
  std::vector<view_kind> views;
  bool along_x = true;           // the model is one line along x
  std::vector<beam_line> lines;  // found only when it is not
};

// Takes the members out of `table`; sweeps them side by side on `jobs`
// when given.
structure_model make_structure_model(member_table& table, view_request request,
                                     executor* jobs = nullptr);

}  // namespace quorlan
