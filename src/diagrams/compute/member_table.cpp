#include "diagrams/compute/member_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "diagrams/compute/huge_pages.h"

namespace quorlan {

std::array<double, diagram_count> largest_magnitudes(const std::vector<member>& members) {
  std::array<double, diagram_count> largest{};
  for (const member& each : members) {
    for (std::uint32_t number = 1; number <= member_cases; ++number) {
      if (!each.holds(number)) continue;
      for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
        for (float value : each.values[number - 1][quantity]) {
          if (std::isfinite(value))
            largest[quantity] = std::max<double>(largest[quantity], std::fabs(value));
        }
      }
    }
  }
  return largest;
}

member& member_table::of(std::int32_t element) {
  std::size_t& at = index_[element];
  if (at == 0) {
    members_.emplace_back().element = element;
    at = members_.size();  // 0 is "not yet met"
  }
  return members_[at - 1];
}

// Case 1 gives the grids even when the combinations take every colour.
bool member_table::keeps(std::uint32_t load_case) const {
  return load_case == 1 || slots_.of_case(load_case).has_value();
}

void member_table::add(const summary_line& line, std::uint32_t load_case) {
  if (!keeps(load_case)) return;
  member& found = of(line.element);
  if (slots_.of_case(load_case)) found.cases = std::max(found.cases, load_case);
  store(found, line, load_case);
}

void member_table::count_cases(std::int32_t element, std::uint32_t end_a_lines) {
  member& found = of(element);
  found.cases = std::min<std::uint32_t>(found.cases + end_a_lines,
                                        static_cast<std::uint32_t>(slots_.case_slots()));
}

void member_table::fill(const summary_line& line, std::uint32_t load_case) {
  if (!keeps(load_case)) return;
  const std::size_t* at = index_.get(line.element);
  if (at != nullptr) store(members_[*at - 1], line, load_case);
}

void member_table::add_combination(std::size_t combination, const element_pair& pair) {
  std::optional<std::size_t> slot = slots_.of_combination(combination);
  const std::size_t* at = index_.get(pair.a.element);
  if (!slot || at == nullptr) return;
  member& found = members_[*at - 1];
  found.combined |= 1U << *slot;
  store_values(found, pair.a, *slot);
  store_values(found, pair.b, *slot);
}

void member_table::store(member& found, const summary_line& line, std::uint32_t load_case) const {
  bool end_a = line.end == element_end::a;
  // The grids are those of the first load case.
  if (load_case == 1) {
    (end_a ? found.a : found.b) = {line.grid, line.position};
    (end_a ? found.has_a : found.has_b) = true;
  }
  if (std::optional<std::size_t> slot = slots_.of_case(load_case)) store_values(found, line, *slot);
}

void member_table::store_values(member& found, const summary_line& line, std::size_t slot) {
  std::size_t end = line.end == element_end::a ? 0 : 1;
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    found.values[slot][quantity][end] = static_cast<float>(line.forces[quantity]);
  }
}

void member_table::reserve(std::size_t members) {
  reserve_in_huge_pages(members_, members);
  index_.reserve(members);
}

void member_table::clear() {
  members_.clear();
  index_ = {};
}

void member_table::sort_by_element() {
  auto by_element = [](const member& a, const member& b) { return a.element < b.element; };
  if (std::is_sorted(members_.begin(), members_.end(), by_element)) return;
  // Members are large: their ids are sorted, then each member moved once.
  std::vector<std::pair<std::int32_t, std::size_t>> order(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) order[i] = {members_[i].element, i};
  std::sort(order.begin(), order.end());
  std::vector<member> sorted;
  reserve_in_huge_pages(sorted, members_.size());
  for (const auto& [element, at] : order) {
    sorted.push_back(members_[at]);
    index_[element] = sorted.size();
  }
  members_ = std::move(sorted);
}

std::vector<member> member_table::take_members() {
  index_ = {};
  return std::move(members_);
}

}  // namespace quorlan
