#include "diagrams/compute/member_table.h"

#include <algorithm>
#include <cmath>

namespace quorlan {

std::array<double, diagram_count> largest_magnitudes(const std::vector<member>& members) {
  std::array<double, diagram_count> largest{};
  for (const member& each : members) {
    for (std::uint32_t load_case = 1; load_case <= each.cases; ++load_case) {
      for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
        for (float value : each.values[load_case - 1][quantity]) {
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
    members_.push_back(member{});
    members_.back().element = element;
    at = members_.size();  // 0 is "not yet met"
  }
  return members_[at - 1];
}

void member_table::add(const summary_line& line, std::uint32_t load_case) {
  if (load_case == 0 || load_case > member_cases) return;
  member& found = of(line.element);
  found.cases = std::max(found.cases, load_case);
  store(found, line, load_case);
}

void member_table::count_cases(std::int32_t element, std::uint32_t end_a_lines) {
  member& found = of(element);
  found.cases = std::min(found.cases + end_a_lines, member_cases);
}

void member_table::fill(const summary_line& line, std::uint32_t load_case) {
  if (load_case == 0 || load_case > member_cases) return;
  const std::size_t* at = index_.get(line.element);
  if (at != nullptr) store(members_[*at - 1], line, load_case);
}

void member_table::store(member& found, const summary_line& line, std::uint32_t load_case) {
  bool end_a = line.end == element_end::a;
  // The grids are those of the first load case.
  if (load_case == 1) {
    (end_a ? found.a : found.b) = {line.grid, line.position};
    (end_a ? found.has_a : found.has_b) = true;
  }
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    found.values[load_case - 1][quantity][end_a ? 0 : 1] =
        static_cast<float>(line.forces[quantity]);
  }
}

void member_table::reserve(std::size_t members) { members_.reserve(members); }

void member_table::sort_by_element() {
  auto by_element = [](const member& a, const member& b) { return a.element < b.element; };
  if (std::is_sorted(members_.begin(), members_.end(), by_element)) return;
  // Members are large: their ids are sorted, then each member moved once.
  std::vector<std::pair<std::int32_t, std::size_t>> order(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) order[i] = {members_[i].element, i};
  std::sort(order.begin(), order.end());
  std::vector<member> sorted;
  sorted.reserve(members_.size());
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
