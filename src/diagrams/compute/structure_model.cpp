#include "diagrams/compute/structure_model.h"

namespace quorlan {

structure_model make_structure_model(member_table& table, view_request request, executor* jobs) {
  structure_model model;
  model.forces = table.take_forces();
  model.members = table.take_members();
  model.swept = sweep_members(model.members, jobs);
  const model_extents& extents = model.swept.extents;
  model.views = chosen_views(extents, request);
  model.along_x = lies_along_x(extents);
  // A line along x is drawn against x: it needs no beam lines.
  if (!model.along_x) model.lines = find_beam_lines(model.members);
  return model;
}

}  // namespace quorlan
