/*
 * Numbers cases from 1 in one list, where case k sits at index k - 1, either by label or by
 * counting an element definition's end-A rows.
 */
#include "database/case_numbers.h"

namespace quorlan {

case_numbers::case_numbers(std::size_t element_definitions) : pairs_(element_definitions, 0) {}

std::uint32_t case_numbers::number_of(const committed_force_row& row,
                                      const load_case_tracker& tracker) {
  if (tracker.names_cases()) return named(*tracker.section_case());
  return by_pairs(row);
}

std::uint32_t case_numbers::named(const named_case& named) {
  auto [entry, added] =
      by_label_.try_emplace(named.label, static_cast<std::uint32_t>(cases_.size() + 1));
  if (added) cases_.push_back({named.label, named.line});
  return entry->second;
}

std::uint32_t case_numbers::by_pairs(const committed_force_row& row) {
  std::uint32_t& pairs = pairs_[row.definition];
  // End A opens a pair and end B joins it: rows A, B, A of one definition get 1, 1, 2.
  if (row.end == element_end::a) ++pairs;
  while (cases_.size() < pairs) cases_.push_back({std::to_string(cases_.size() + 1), {}});
  return pairs;
}

}  // namespace quorlan
