#include "diagrams/compute/beam_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace quorlan {

namespace {

using vector3 = std::array<double, 3>;

double length_of(const vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The unit direction from `from` to `to`; nullopt for a member of no length
// or not finite, which joins nothing.
std::optional<vector3> direction(const vector3& from, const vector3& to) {
  vector3 d = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  double length = length_of(d);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return vector3{d[0] / length, d[1] / length, d[2] / length};
}

// `first` and `second` point along one line the same way.
bool same_way(const vector3& first, const vector3& second) {
  vector3 cross = {first[1] * second[2] - first[2] * second[1],
                   first[2] * second[0] - first[0] * second[2],
                   first[0] * second[1] - first[1] * second[0]};
  double dot = first[0] * second[0] + first[1] * second[1] + first[2] * second[2];
  return dot > 0 && length_of(cross) <= straight_tolerance;
}

// A member with both ends at one point (a link, a spring): it has no
// direction of its own, but may join two members that go on straight.
bool of_no_length(const member& each) {
  return each.has_a && each.has_b && each.a.position == each.b.position &&
         std::isfinite(each.a.position[0]) && std::isfinite(each.a.position[1]) &&
         std::isfinite(each.a.position[2]);
}

// A member seen from one of its end grids.
struct member_at_grid {
  std::size_t member;
  bool at_b;         // the grid is the member's end B
  vector3 outwards;  // from the grid along the member
};

class line_finder {
 public:
  // The members at each grid stand in one block, grid after grid.
  explicit line_finder(std::span<const member> members) : members_(members) {
    std::vector<member_at_grid> ends;
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const member& each = members[i];
      // One from a grid to itself joins nothing.
      if (of_no_length(each) && each.a.grid != each.b.grid) {
        links_[each.a.grid].push_back(i);
        links_[each.b.grid].push_back(i);
      }
      if (!each.has_a || !each.has_b) continue;
      std::optional<vector3> along = direction(each.a.position, each.b.position);
      if (!along) continue;
      ends.push_back({i, false, *along});
      slots.push_back(slot_of(each.a.grid));
      ends.push_back({i, true, {-(*along)[0], -(*along)[1], -(*along)[2]}});
      slots.push_back(slot_of(each.b.grid));
    }
    starts_.assign(slot_count_ + 1, 0);
    for (std::size_t slot : slots) ++starts_[slot + 1];
    for (std::size_t slot = 0; slot < slot_count_; ++slot) starts_[slot + 1] += starts_[slot];
    at_grids_.resize(ends.size());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < ends.size(); ++i) at_grids_[next[slots[i]]++] = ends[i];
  }

  std::vector<beam_line> lines() {
    std::vector<bool> taken(members_.size(), false);
    std::vector<beam_line> found;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (taken[i] || !members_[i].has_a || !members_[i].has_b) continue;
      if (!direction(members_[i].a.position, members_[i].b.position)) continue;
      found.push_back(line_through(i, taken));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const beam_line& a, const beam_line& b) { return a.length > b.length; });
    return found;
  }

 private:
  std::size_t slot_of(std::int32_t grid) {
    std::size_t& at = grid_slot_[grid];
    if (at == 0) at = ++slot_count_;
    return at - 1;
  }

  std::span<const member_at_grid> at_grid(std::int32_t grid) const {
    const std::size_t* at = grid_slot_.get(grid);
    if (at == nullptr) return {};
    return {at_grids_.data() + starts_[*at - 1], at_grids_.data() + starts_[*at]};
  }

  // The member that goes on straight from `arriving` at its end (`at_b`),
  // when there is exactly one and `arriving` is the only one it goes on from.
  std::optional<member_at_grid> straight_on(std::size_t arriving, bool at_b) {
    const member& from = members_[arriving];
    std::span<const member_at_grid> here = at_grid(at_b ? from.b.grid : from.a.grid);
    std::optional<vector3> inwards;
    for (const member_at_grid& each : here) {
      if (each.member == arriving && each.at_b == at_b) inwards = each.outwards;
    }
    if (!inwards) return std::nullopt;
    vector3 onwards = {-(*inwards)[0], -(*inwards)[1], -(*inwards)[2]};
    std::optional<member_at_grid> next;
    std::size_t going_on = 0;
    std::size_t coming_back = 0;
    for (const member_at_grid& each : here) {
      if (same_way(each.outwards, onwards)) {
        ++going_on;
        next = each;
      } else if (same_way(each.outwards, *inwards)) {
        ++coming_back;
      }
    }
    if (going_on != 1 || coming_back != 1) return std::nullopt;
    return next;
  }

  // Where no member goes on straight from `arriving` at its end (`at_b`)
  // and no other arrives along the line: the one member of no length
  // there, when the one member at its other grid that goes on straight is
  // the only one there along the line.
  std::optional<std::pair<member_at_grid, member_at_grid>> through_link(std::size_t arriving,
                                                                        bool at_b) {
    const member& from = members_[arriving];
    std::int32_t grid = at_b ? from.b.grid : from.a.grid;
    const std::vector<std::size_t>* here = links_.get(grid);
    if (here == nullptr || here->size() != 1) return std::nullopt;
    std::size_t link = here->front();
    const member& joint = members_[link];
    bool link_from_b = joint.b.grid == grid;
    std::int32_t beyond = link_from_b ? joint.a.grid : joint.b.grid;
    const std::vector<std::size_t>* there = links_.get(beyond);
    if (there == nullptr || there->size() != 1) return std::nullopt;
    std::optional<vector3> onwards = at_b ? direction(from.a.position, from.b.position)
                                          : direction(from.b.position, from.a.position);
    if (!onwards) return std::nullopt;
    vector3 inwards = {-(*onwards)[0], -(*onwards)[1], -(*onwards)[2]};
    // At the link's near grid, `arriving` alone lies along the line.
    std::size_t along_here = 0;
    for (const member_at_grid& each : at_grid(grid)) {
      if (same_way(each.outwards, *onwards)) return std::nullopt;
      if (same_way(each.outwards, inwards)) ++along_here;
    }
    if (along_here != 1) return std::nullopt;
    std::optional<member_at_grid> next;
    std::size_t going_on = 0;
    for (const member_at_grid& each : at_grid(beyond)) {
      if (same_way(each.outwards, inwards)) return std::nullopt;
      if (same_way(each.outwards, *onwards)) {
        ++going_on;
        next = each;
      }
    }
    if (going_on != 1) return std::nullopt;
    return std::pair{member_at_grid{link, link_from_b, *onwards}, *next};
  }

  // The member that goes on straight from `arriving` at its end (`at_b`),
  // then, where none does, the member of no length and the member it leads to.
  std::vector<member_at_grid> going_on(std::size_t arriving, bool at_b) {
    if (std::optional<member_at_grid> next = straight_on(arriving, at_b)) return {*next};
    if (auto linked = through_link(arriving, at_b)) return {linked->first, linked->second};
    return {};
  }

  // Walks from member `first` one way, the members in the order met.
  std::vector<line_member> walk(std::size_t first, bool from_b, std::vector<bool>& taken) {
    std::vector<line_member> met;
    const member& start = members_[first];
    // Bends within the tolerance at each grid could add up to a curve: every
    // member keeps within it of the first.
    std::optional<vector3> way = from_b ? direction(start.a.position, start.b.position)
                                        : direction(start.b.position, start.a.position);
    if (!way) return met;
    std::size_t current = first;
    bool leaving_at_b = from_b;
    for (std::vector<member_at_grid> next = going_on(current, leaving_at_b); !next.empty();
         next = going_on(current, leaving_at_b)) {
      const member_at_grid& onto = next.back();
      if (!same_way(onto.outwards, *way)) break;
      // A closed ring.
      if (std::any_of(next.begin(), next.end(), [&](auto& each) { return taken[each.member]; })) {
        break;
      }
      for (const member_at_grid& each : next) {
        taken[each.member] = true;
        // Entered at its end B, the member runs from B to A along the walk.
        met.push_back({each.member, each.at_b, 0, 0});
      }
      current = onto.member;
      leaving_at_b = !onto.at_b;
    }
    return met;
  }

  beam_line line_through(std::size_t first, std::vector<bool>& taken) {
    taken[first] = true;
    std::vector<line_member> backwards = walk(first, false, taken);
    std::vector<line_member> forwards = walk(first, true, taken);
    beam_line line;
    // Walked backwards from end A, the members run the other way.
    for (auto it = backwards.rbegin(); it != backwards.rend(); ++it) {
      line.members.push_back({it->member, !it->reversed, 0, 0});
    }
    line.members.push_back({first, false, 0, 0});
    line.members.insert(line.members.end(), forwards.begin(), forwards.end());
    for (line_member& each : line.members) {
      const member& m = members_[each.member];
      vector3 d = {m.b.position[0] - m.a.position[0], m.b.position[1] - m.a.position[1],
                   m.b.position[2] - m.a.position[2]};
      each.start = line.length;
      each.length = length_of(d);
      line.length += each.length;
    }
    return line;
  }

  std::span<const member> members_;
  id_table<std::size_t> grid_slot_;  // a grid's slot, from 1
  std::size_t slot_count_ = 0;
  std::vector<std::size_t> starts_;  // of each slot's members in at_grids_
  std::vector<member_at_grid> at_grids_;
  id_table<std::vector<std::size_t>> links_;  // the members of no length at each grid
};

}  // namespace

std::vector<beam_line> find_beam_lines(std::span<const member> members) {
  return line_finder(members).lines();
}

std::size_t off_lines_of_no_length(std::span<const member> members,
                                   const std::vector<beam_line>& lines) {
  std::size_t off =
      static_cast<std::size_t>(std::count_if(members.begin(), members.end(), of_no_length));
  for (const beam_line& line : lines) {
    for (const line_member& each : line.members) {
      if (of_no_length(members[each.member])) --off;
    }
  }
  return off;
}

}  // namespace quorlan
