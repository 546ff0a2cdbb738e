#include "diagrams/compute/structure_model.h"

namespace quorlan {

structure_model make_structure_model(member_table& table, view_request request) {
  structure_model model;
  model.forces = table.take_forces();
  model.members = table.take_members();
  model_extents extents;
  for (const member& each : model.members) {
    if (each.has_a) extents.cover(each.a.position);
    if (each.has_b) extents.cover(each.b.position);
  }
  model.views = chosen_views(extents, request);
  model.along_x = lies_along_x(extents);
  // A line along x is drawn against x: it needs no beam lines.
  if (!model.along_x) model.lines = find_beam_lines(model.members);
  return model;
}

}  // namespace quorlan
