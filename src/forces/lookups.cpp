#include "forces/lookups.h"

#include <cmath>

#include "run_failure.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

[[noreturn]] void stop_run(std::string_view format, std::int32_t id) {
  run_failure failure;
  print(failure.message, format, {id});
  throw failure;
}

// Only a strictly larger value replaces, so a NaN never does.
void raise(double& envelope, double value) {
  double magnitude = std::fabs(value);
  if (magnitude > envelope) envelope = magnitude;
}

}  // namespace

void lookup_element(run_state& state) {
  const element_row* row = state.elements.find(state.force.element_id);
  if (row == nullptr) stop_run("\n Error: element %ld not found \n", state.force.element_id);
  state.end_a_grid = row->end_a_grid;
  state.end_b_grid = row->end_b_grid;
}

void find_grid(run_state& state, std::int32_t grid_id) {
  grid_row* row = state.node.find(grid_id);
  if (row == nullptr) stop_run("\n Error: grid %ld not found \n", grid_id);
  state.current_coordinates = {row->x, row->y, row->z};
  raise(row->envelope_bm1, state.force.bm1);
  raise(row->envelope_shear1, state.force.shear1);
}

}  // namespace quorlan
