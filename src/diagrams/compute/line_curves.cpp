/*
 * Walks a beam line member by member and reduces what its ends carry to pixel columns over the
 * distance along the line. reduce_line() makes the axis and the curves; line_bands() places the
 * envelopes' grids on the axis it is given and finds their rows through the table of grid_rows(),
 * which must come from the same grids.
 */
#include "diagrams/compute/line_curves.h"

#include <cmath>
#include <optional>
#include <span>

namespace quorlan {

line_curves reduce_line(const beam_line& line, std::span<const member> members,
                        const member_forces& forces, std::size_t columns) {
  line_curves reduced;
  reduced.distance_axis = make_axis(0, line.length, false);
  const nice_axis& axis = reduced.distance_axis;
  // A reducer is made at the first pair of finite values of its quantity and number, so a slot
  // without one keeps an empty curve.
  std::array<std::array<std::optional<column_reducer>, member_cases>, diagram_count> reducers;
  std::uint64_t sequence = 0;
  for (const line_member& along : line.members) {
    const member& each = members[along.member];
    // The end met first along the line, then the other.
    std::array<element_end, 2> ends = {element_end::a, element_end::b};
    // Only the ends swap, the distances stay in line order: a reversed member from 2 of length 3
    // has its end b at 2 and its end a at 5.
    if (along.reversed) std::swap(ends[0], ends[1]);
    std::array<double, 2> at = {along.start, along.start + along.length};
    // The slots of its load cases and of the combinations it is in.
    for (std::uint32_t number = 1; number <= member_cases; ++number) {
      if (!each.holds(number)) continue;
      for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
        std::array<double, 2> values = {forces.value(along.member, number, quantity, ends[0]),
                                        forces.value(along.member, number, quantity, ends[1])};
        // One end without a finite value leaves out both ends and the line between them.
        if (!std::isfinite(values[0]) || !std::isfinite(values[1])) continue;
        std::optional<column_reducer>& reducer = reducers[quantity][number - 1];
        if (!reducer) reducer.emplace(axis.low, axis.high, columns);
        for (std::size_t i = 0; i < 2; ++i) {
          const member_end& end = ends[i] == element_end::a ? each.a : each.b;
          // Where two members meet, the end of the first has its other end to the left and is
          // drawn before the start of the next, so a jump there is drawn upright.
          reducer->add({at[i], values[i], each.element, end.grid, number,
                        i == 0 ? other_end::right : other_end::left, sequence++});
        }
        reducer->join(at[0], at[1]);
      }
    }
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    for (std::size_t slot = 0; slot < member_cases; ++slot) {
      if (reducers[quantity][slot]) {
        reduced.curves[quantity][slot] = reducers[quantity][slot]->result();
      }
    }
  }
  return reduced;
}

id_table<std::size_t> grid_rows(const std::vector<grid_envelope>& grids) {
  id_table<std::size_t> rows;
  // A grid listed twice keeps its last row.
  for (std::size_t row = 0; row < grids.size(); ++row) rows[grids[row].file.grid] = row;
  return rows;
}

std::array<envelope_band, envelope_count> line_bands(const beam_line& line,
                                                     std::span<const member> members,
                                                     const std::vector<grid_envelope>& grids,
                                                     const id_table<std::size_t>& rows,
                                                     const nice_axis& axis, std::size_t columns) {
  // Each grid once: the line's first, then the far end of every member.
  std::vector<band_stop> stops;
  auto stop_at = [&](std::int32_t grid, double at) {
    if (const std::size_t* row = rows.get(grid)) stops.push_back({*row, at});
  };
  for (const line_member& along : line.members) {
    const member& each = members[along.member];
    const member_end& near = along.reversed ? each.b : each.a;
    const member_end& far = along.reversed ? each.a : each.b;
    // The near grid of a later member is the far grid of the one before, so only the first member
    // adds its own. The test compares addresses, so the loop variable must stay a reference.
    if (&along == &line.members.front()) stop_at(near.grid, along.start);
    stop_at(far.grid, along.start + along.length);
  }
  std::array<envelope_band, envelope_count> bands;
  for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
    bands[envelope] =
        make_envelope_band_along(grids, stops, envelope, axis.low, axis.high, columns);
  }
  return bands;
}

}  // namespace quorlan
