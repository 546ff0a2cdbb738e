// Every element of the summary as a member of the structure: its two end
// grids with their positions (from its first load case), and, kept apart
// from the members, the drawn forces at both ends for each of the load cases
// and combinations that have a colour of their own. The structure view and
// the beam lines are drawn from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "diagrams/compute/id_places.h"
#include "diagrams/compute/results_overview.h"
#include "diagrams/compute/zeroed_block.h"
#include "results/force_lines.h"

namespace quorlan {

// The load cases and combinations whose values the members keep: those with
// a colour, one a curve slot.
inline constexpr std::uint32_t member_cases = curve_slots;

struct member_end {
  std::int32_t grid = 0;
  std::array<double, 3> position{};  // x, y, z
};

struct member {
  std::int32_t element = 0;
  member_end a;
  member_end b;
  bool has_a = false;  // an end-A line was read
  bool has_b = false;
  std::uint32_t cases = 0;     // the load cases kept: 1 to this
  std::uint32_t combined = 0;  // bit s: slot s holds a combination

  // `number`: the slot from 1, which for a case is its number.
  bool holds(std::uint32_t number) const {
    return number <= cases || (combined >> (number - 1) & 1U) != 0;
  }
  // Bit s: slot s + 1 is held.
  std::uint32_t held_slots() const { return ((std::uint32_t{1} << cases) - 1) | combined; }
};

// Members kept in memory that reads as zeros, which is a member as made:
// the table counts them without writing them, and the threads that fill
// them take their pages side by side.
class member_rows {
 public:
  member_rows() = default;
  member_rows(member_rows&& other) noexcept
      : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}
  member_rows& operator=(member_rows&& other) noexcept {
    block_ = std::move(other.block_);
    std::swap(size_, other.size_);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  member& operator[](std::size_t i) { return block_[i]; }
  const member& operator[](std::size_t i) const { return block_[i]; }
  operator std::span<const member>() const { return {block_.data(), size_}; }
  const member* begin() const { return block_.data(); }
  const member* end() const { return block_.data() + size_; }

  // Room for `count` members in all, the members kept.
  void make_room(std::size_t count);
  std::size_t room() const { return block_.size(); }
  // A new member at the end, within the room.
  member& grow() { return block_[size_++]; }

 private:
  zeroed_block<member> block_;
  std::size_t size_ = 0;
};

// The forces of the cases and combinations with a colour of their own (case
// k in slot k), floats, as the summary holds five digits: for each quantity
// one block with a row a slot, in each row the members' values at ends A and
// B in the members' order. The rows of slots that no member holds are never
// written, and so take no memory.
class member_forces {
 public:
  member_forces() = default;
  member_forces(member_forces&& other) noexcept
      : room_(std::exchange(other.room_, 0)), blocks_(std::move(other.blocks_)) {}
  member_forces& operator=(member_forces&& other) noexcept {
    std::swap(room_, other.room_);
    blocks_.swap(other.blocks_);
    return *this;
  }

  // Room for `members` members; the rows of `kept_slots` (bit s: slot s + 1)
  // keep their values.
  void make_room(std::size_t members, std::uint32_t kept_slots);
  std::size_t room() const { return room_; }

  // The row of slot `number` (from 1) of `quantity`.
  const std::array<float, 2>* row(std::size_t quantity, std::uint32_t number) const {
    return blocks_[quantity].data() + (number - 1) * room_;
  }
  // The values of members[m] at ends A and B.
  std::array<float, 2>& ends(std::size_t m, std::uint32_t number, std::size_t quantity) {
    return blocks_[quantity][(number - 1) * room_ + m];
  }
  float value(std::size_t m, std::uint32_t number, std::size_t quantity, element_end end) const {
    return row(quantity, number)[m][end == element_end::a ? 0 : 1];
  }

 private:
  std::size_t room_ = 0;
  std::array<zeroed_block<std::array<float, 2>>, diagram_count> blocks_;
};

// Filled in one of two ways: line by line with add(), or, when parts of the
// summary are read side by side, with every element's count of load cases
// first (count_cases()) and then fill() from any number of threads, each
// line of an element and case coming from one of them.
class member_table {
 public:
  // `slots`: which cases and combinations have a colour.
  explicit member_table(curve_slot_map slots = curve_slot_map()) : slots_(slots) {}

  // Takes a line of load case `load_case` (from 1).
  void add(const summary_line& line, std::uint32_t load_case);
  // Notes `end_a_lines` more load cases of `element`.
  void count_cases(std::int32_t element, std::uint32_t end_a_lines);
  // Takes a line of a counted element; writes only that line's own values,
  // and for the end-A line of case 1 the member's id and count. It adds no
  // member, so threads may call it side by side; a counted member is whole
  // once its lines are filled.
  void fill(const summary_line& line, std::uint32_t load_case);
  // Takes a combination's pair (`combination` from 0) of an element already
  // met, once every case is read.
  void add_combination(std::size_t combination, const element_pair& pair);
  // Room for `members` members, their ids from `lowest` to `highest`.
  void reserve(std::size_t members, std::int32_t lowest, std::int32_t highest);
  // Empties the table, for a summary read again from its start.
  void clear();
  // Puts the members in the order of their ids, whichever way they came.
  void sort_by_element();

  std::span<const member> members() const { return members_; }
  const member_forces& forces() const { return forces_; }
  // The members, leaving the table empty; their forces first.
  member_forces take_forces();
  member_rows take_members();

 private:
  // The place of `element` in the members, which it joins when new.
  std::size_t of(std::int32_t element);
  bool keeps(std::uint32_t load_case) const;
  void store(std::size_t m, const summary_line& line, std::uint32_t load_case);
  void store_values(std::size_t m, const summary_line& line, std::size_t slot);

  curve_slot_map slots_;
  member_rows members_;
  std::vector<std::uint32_t> counted_;  // the cases of each member counted
  member_forces forces_;
  std::uint32_t held_slots_ = 0;  // of any member; filled lines add none
  id_places index_;               // the place + 1 of each member, by its id
};

}  // namespace quorlan
