/*
 * Keeps each member in a row and its forces in blocks apart, both under the same place, which
 * index_ finds from the element's id. Lines that come one by one pass from add() through of(),
 * which makes room and a row for a new element, to store() and store_values(). In the two-pass way
 * count_cases() makes the rows and fill() then only looks them up. held_slots_ gathers the slots
 * in use, so that growing the force blocks copies those rows alone.
 */
#include "diagrams/compute/member_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "diagrams/compute/drawable_value.h"

namespace quorlan {

namespace {

// Room for this many members at least once the table grows line by line.
constexpr std::size_t least_room = 1024;

}  // namespace

void member_forces::make_room(std::size_t members, std::uint32_t kept_slots) {
  if (members <= room_) return;
  for (zeroed_block<std::array<float, 2>>& block : blocks_) {
    zeroed_block<std::array<float, 2>> grown(member_cases * members);
    for (std::uint32_t slot = 0; slot < member_cases; ++slot) {
      // Copying an unheld slot would write to memory that is otherwise left untouched, and with no
      // room yet there is nothing to copy.
      if (room_ == 0 || (kept_slots >> slot & 1U) == 0) continue;
      // The rows lie `room_` apart in the old block and `members` apart in the new one, so each
      // moves on its own: growing from 1024 to 2048 takes slot 1 from offset 1024 to 2048.
      std::memcpy(grown.data() + slot * members, block.data() + slot * room_,
                  room_ * sizeof(std::array<float, 2>));
    }
    block = std::move(grown);
  }
  // Set after the loop, since every block is read with the old row length.
  room_ = members;
}

void member_rows::make_room(std::size_t count) {
  if (count <= block_.size()) return;
  zeroed_block<member> grown(count);
  if (size_ > 0) std::memcpy(grown.data(), block_.data(), size_ * sizeof(member));
  block_ = std::move(grown);
}

std::size_t member_table::of(std::int32_t element) {
  std::uint32_t& at = index_[element];
  if (at == 0) {
    // Rows and forces grow together, as one place serves both; the room doubles, from 1024 to 2048
    // and so on.
    if (members_.size() == members_.room()) {
      std::size_t room = std::max(least_room, 2 * members_.room());
      members_.make_room(room);
      forces_.make_room(room, held_slots_);
    }
    members_.grow();
    at = static_cast<std::uint32_t>(members_.size());  // 0 is "not yet met"
  }
  return at - 1;
}

// Case 1 gives the grids even when the combinations take every colour.
bool member_table::keeps(std::uint32_t load_case) const {
  return load_case == 1 || slots_.of_case(load_case).has_value();
}

void member_table::add(const summary_line& line, std::uint32_t load_case) {
  if (!keeps(load_case)) return;
  std::size_t m = of(line.element);
  members_[m].element = line.element;
  // Case 1 without a colour leaves its grids only: `cases` stays as it was, so holds() does not
  // report forces that were never stored.
  if (slots_.of_case(load_case)) {
    members_[m].cases = std::max(members_[m].cases, load_case);
    held_slots_ |= members_[m].held_slots();
  }
  store(m, line, load_case);
}

// The member itself is written by the filling, on its threads.
void member_table::count_cases(std::int32_t element, std::uint32_t end_a_lines) {
  std::size_t m = of(element);
  if (m >= counted_.size()) counted_.resize(m + 1);
  // Counts add up over calls but stop at the slots for cases: with six of them, 4 and then 5 more
  // give 6.
  counted_[m] = std::min<std::uint32_t>(counted_[m] + end_a_lines,
                                        static_cast<std::uint32_t>(slots_.case_slots()));
  // A count of 3 sets bits 0 to 2. They are set here because fill() may run on several threads and
  // must not write this shared field.
  held_slots_ |= (std::uint32_t{1} << counted_[m]) - 1;
}

void member_table::fill(const summary_line& line, std::uint32_t load_case) {
  if (!keeps(load_case)) return;
  const std::uint32_t* at = index_.get(line.element);
  if (at == nullptr) return;
  std::size_t m = *at - 1;
  // One line alone writes the id and count, so that two threads never write the same fields of a
  // member.
  if (load_case == 1 && line.end == element_end::a) {
    members_[m].element = line.element;
    members_[m].cases = m < counted_.size() ? counted_[m] : 0;
  }
  store(m, line, load_case);
}

void member_table::add_combination(std::size_t combination, const element_pair& pair) {
  std::optional<std::size_t> slot = slots_.of_combination(combination);
  const std::uint32_t* at = index_.get(pair.a.element);
  // A combination without a colour, or an element not yet met, is passed over without adding a
  // member.
  if (!slot || at == nullptr) return;
  member& found = members_[*at - 1];
  found.combined |= 1U << *slot;
  held_slots_ |= found.combined;
  store_values(*at - 1, pair.a, *slot);
  store_values(*at - 1, pair.b, *slot);
}

void member_table::store(std::size_t m, const summary_line& line, std::uint32_t load_case) {
  bool end_a = line.end == element_end::a;
  // The grids are those of the first load case.
  if (load_case == 1) {
    member& found = members_[m];
    (end_a ? found.a : found.b) = {line.grid, line.position};
    (end_a ? found.has_a : found.has_b) = true;
  }
  if (std::optional<std::size_t> slot = slots_.of_case(load_case)) store_values(m, line, *slot);
}

void member_table::store_values(std::size_t m, const summary_line& line, std::size_t slot) {
  std::size_t end = line.end == element_end::a ? 0 : 1;
  // Slots count from 0 here, but ends() takes them from 1.
  auto number = static_cast<std::uint32_t>(slot + 1);
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    double force = line.forces[quantity];
    // Left out of the structure view as it is of the curves: an infinity of
    // its sign, not the float it might still fit. nan stays nan.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (std::fabs(force) > largest_drawn) force = std::copysign(infinity, force);
    forces_.ends(m, number, quantity)[end] = static_cast<float>(force);
  }
}

void member_table::reserve(std::size_t members, std::int32_t lowest, std::int32_t highest) {
  members_.make_room(members);
  forces_.make_room(members, held_slots_);
  counted_.reserve(members);
  index_.reserve(members, lowest, highest);
}

void member_table::clear() {
  members_ = {};
  counted_.clear();
  forces_ = {};
  held_slots_ = 0;
  index_ = {};
}

// Ids 7, 3, 5 at places 0, 1, 2 are taken in the order 1, 2, 0. counted_ keeps the old order, so
// all filling must be over before this.
void member_table::sort_by_element() {
  auto by_element = [](const member& a, const member& b) { return a.element < b.element; };
  if (std::is_sorted(members_.begin(), members_.end(), by_element)) return;
  // The ids are sorted, then each member and its forces moved once.
  std::vector<std::pair<std::int32_t, std::size_t>> order(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) order[i] = {members_[i].element, i};
  std::sort(order.begin(), order.end());
  member_rows sorted;
  sorted.make_room(members_.size());
  member_forces moved;
  // The new blocks hold nothing yet, so no slot has to be kept.
  moved.make_room(members_.size(), 0);
  for (const auto& [element, at] : order) {
    const member& each = members_[at];
    for (std::uint32_t number = 1; number <= member_cases; ++number) {
      if (!each.holds(number)) continue;
      for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
        // sorted.size() is the member's new place only until grow() below, after which it is the
        // place + 1 that index_ holds.
        moved.ends(sorted.size(), number, quantity) = forces_.ends(at, number, quantity);
      }
    }
    sorted.grow() = each;
    index_[element] = static_cast<std::uint32_t>(sorted.size());
  }
  members_ = std::move(sorted);
  forces_ = std::move(moved);
}

member_forces member_table::take_forces() {
  // With the forces gone no row is left to carry over when room is next made.
  held_slots_ = 0;
  return std::move(forces_);
}

member_rows member_table::take_members() {
  // The places in the index would otherwise point to rows that have been handed over.
  index_ = {};
  counted_.clear();
  return std::move(members_);
}

}  // namespace quorlan
