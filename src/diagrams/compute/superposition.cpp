/*
 * Gathers the kept pairs of all parts into one row per element, with one column per kept case,
 * then forms each combination by walking the rows. The columns come from the first store alone,
 * and pairs of other cases are passed over. Rows point at the pairs inside the stores, so these
 * must outlive the object and keep nothing more once it is built.
 */
#include "diagrams/compute/superposition.h"

#include <algorithm>

namespace quorlan {

namespace {

// The place of `load_case` in `kept`, or kept.size().
std::size_t index_of(const std::vector<std::uint32_t>& kept, std::uint32_t load_case) {
  // The search needs `kept` in ascending order: in {2, 5, 9}, case 5 gives 1 and case 6 gives 3,
  // the size.
  auto found = std::lower_bound(kept.begin(), kept.end(), load_case);
  if (found == kept.end() || *found != load_case) return kept.size();
  return static_cast<std::size_t>(found - kept.begin());
}

void add_scaled(summary_line& sum, const summary_line& line, double factor, bool first) {
  for (std::size_t force = 0; force < sum.forces.size(); ++force) {
    double term = factor * line.forces[force];
    // The first term replaces what the sum holds, which is still the unscaled first pair: 1.5 * 10
    // gives 15, then 2 * 4 makes it 23.
    sum.forces[force] = first ? term : sum.forces[force] + term;
  }
}

}  // namespace

void case_store::keep(const element_pair& pair, std::uint32_t load_case) {
  if (keeps(load_case)) pairs_.push_back({pair, load_case});
}

superposition::superposition(const std::vector<const case_store*>& parts) {
  if (!parts.empty()) kept_ = parts.front()->kept_;
  id_table<std::size_t> index;  // an element's place in elements_, plus one
  for (const case_store* part : parts) {
    for (const case_store::kept_pair& kept : part->pairs_) {
      element_cases& element = cases_of(kept.pair.a.element, index);
      std::size_t at = index_of(kept_, kept.load_case);
      if (at == kept_.size()) continue;
      // A listing may name one case twice: which pair to combine is unknown.
      if (element.by_case[at] != nullptr) element.repeated[at] = true;
      element.by_case[at] = &kept.pair;
    }
  }
  // An element with no pair of any named case lacks them in every combination.
  for (const case_store* part : parts) {
    // Runs after all pairs are placed, so that elements without one come last in elements_.
    for (std::int32_t element : part->noted_) cases_of(element, index);
  }
}

superposition::element_cases& superposition::cases_of(std::int32_t element,
                                                      id_table<std::size_t>& index) {
  // Zero means no row yet, hence places from 1. The reference returned holds only until the next
  // call, as adding a row may move them all.
  std::size_t& place = index[element];
  if (place == 0) {
    elements_.push_back(
        {element, std::vector<const element_pair*>(kept_.size()), std::vector<bool>(kept_.size())});
    place = elements_.size();
  }
  return elements_[place - 1];
}

std::string superposition::combine(
    const std::vector<numbered_combination>& combinations,
    const std::function<void(std::size_t, const element_pair&)>& take) const {
  for (std::size_t c = 0; c < combinations.size(); ++c) {
    const numbered_combination& combination = combinations[c];
    for (const element_cases& element : elements_) {
      element_pair sum;
      for (std::size_t t = 0; t < combination.terms.size(); ++t) {
        const numbered_term& term = combination.terms[t];
        std::size_t at = index_of(kept_, term.load_case);
        const element_pair* pair = at < kept_.size() ? element.by_case[at] : nullptr;
        // A null pair is tested first, so repeated[at] is not read for a case outside kept_. By
        // the time this fails, `take` may have received earlier pairs.
        if (pair == nullptr || element.repeated[at]) {
          return "combination '" + combination.name + "': element " +
                 std::to_string(element.element) +
                 (pair == nullptr ? " has no pair of lines" : " has more than one pair of lines") +
                 " in load case " + term.label;
        }
        // Brings in the element and grids; add_scaled() then changes the forces alone.
        if (t == 0) sum = *pair;
        add_scaled(sum.a, pair->a, term.factor, t == 0);
        add_scaled(sum.b, pair->b, term.factor, t == 0);
      }
      take(c, sum);
    }
  }
  return {};
}

}  // namespace quorlan
