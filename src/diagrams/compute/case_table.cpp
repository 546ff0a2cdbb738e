/*
 * Numbers load cases and combinations in one sequence from 1, the cases first, and finds a case's
 * number from its label. Combinations are resolved against such a table term by term, or scanned
 * for the cases they name. Curve slots are shared out likewise, with the combinations in the last
 * ones.
 */
#include "diagrams/compute/case_table.h"

#include <algorithm>
#include <charconv>

namespace quorlan {

namespace {

// A label written as a case number, from 1.
std::optional<std::uint32_t> case_number(const std::string& label) {
  std::uint32_t number = 0;
  const char* end = label.data() + label.size();
  auto [ptr, error] = std::from_chars(label.data(), end, number);
  // The whole label must be a number that fits 32 bits: "12" gives 12, while "012", "0" and "12a"
  // give nothing. An empty label already fails in from_chars, so front() is not reached.
  if (error != std::errc{} || ptr != end || number == 0 || label.front() == '0') return {};
  return number;
}

}  // namespace

load_case_table::load_case_table(std::uint32_t file_cases, std::vector<std::string> combinations)
    : load_case_table({}, file_cases, std::move(combinations)) {}

// The size of case_labels must be read before the move into labels_ empties it. Cases beyond the
// given labels are named by number: 2 labels and file_cases 4 add "3" and "4".
load_case_table::load_case_table(std::vector<std::string> case_labels, std::uint32_t file_cases,
                                 std::vector<std::string> combinations)
    : file_cases_(std::max(file_cases, static_cast<std::uint32_t>(case_labels.size()))),
      labels_(std::move(case_labels)) {
  labels_.reserve(file_cases_ + combinations.size());
  for (auto k = static_cast<std::uint32_t>(labels_.size()) + 1; k <= file_cases_; ++k) {
    labels_.push_back(std::to_string(k));
  }
  for (std::string& name : combinations) labels_.push_back(std::move(name));
}

const std::string& load_case_table::label(std::uint32_t number) const {
  static const std::string none = "–";
  return number == 0 || number > labels_.size() ? none : labels_[number - 1];
}

std::optional<std::uint32_t> load_case_table::case_of(std::string_view label) const {
  // The search stops before the combinations, so a combination's name is not taken for a case; of
  // equal labels the first wins.
  auto end = labels_.begin() + file_cases_;
  auto found = std::find(labels_.begin(), end, label);
  if (found == end) return {};
  return static_cast<std::uint32_t>(found - labels_.begin() + 1);
}

// The min keeps the unsigned subtraction from wrapping: with more combinations than slots,
// case_slots_ is 0 and the combinations past curve_slots get none.
curve_slot_map::curve_slot_map(std::size_t combinations)
    : case_slots_(curve_slots - std::min(combinations, curve_slots)) {}

std::optional<std::size_t> curve_slot_map::of_combination(std::size_t combination) const {
  if (case_slots_ + combination >= curve_slots) return {};
  return case_slots_ + combination;
}

std::string number_combination(const load_combination& combination, const load_case_table& cases,
                               numbered_combination& numbered) {
  numbered = {combination.name, {}};
  for (const combination_term& term : combination.terms) {
    std::optional<std::uint32_t> number = cases.case_of(term.case_label);
    if (!number) {
      // An empty result means success; after this message `numbered` holds only the terms before
      // the unknown label.
      return "combination '" + combination.name + "' names load case '" + term.case_label +
             "', which the results do not hold";
    }
    numbered.terms.push_back({term.factor, *number, term.case_label});
  }
  return {};
}

std::vector<std::uint32_t> cases_named(const std::vector<load_combination>& combinations,
                                       const std::vector<std::string>& labels) {
  load_case_table known(labels, 0, {});
  std::vector<std::uint32_t> numbers;
  for (const load_combination& combination : combinations) {
    for (const combination_term& term : combination.terms) {
      std::optional<std::uint32_t> number =
          labels.empty() ? case_number(term.case_label) : known.case_of(term.case_label);
      if (number) numbers.push_back(*number);
    }
  }
  // unique drops only neighbouring repeats, so the sort comes first: 3, 1, 3 becomes 1, 3.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace quorlan
