/*
 * Forms the load combinations from the lines the parts kept and appends them as one further part.
 * The case table comes first, because numbering the combinations needs it; the numbered sums then
 * run over the stores of all parts, and each pair formed goes both to the new part and to the
 * caller's sink.
 */
#include "diagrams/compute/combination_part.h"

#include "diagrams/compute/superposition.h"
#include "diagrams/diagrams_failure.h"

namespace quorlan {

namespace {

std::vector<numbered_combination> numbered(const std::vector<load_combination>& combinations,
                                           const load_case_table& cases) {
  std::string clash = check_combination_names(combinations, cases.case_labels());
  if (!clash.empty()) throw diagrams_failure{clash, true};
  std::vector<numbered_combination> out(combinations.size());
  for (std::size_t c = 0; c < combinations.size(); ++c) {
    std::string reason = number_combination(combinations[c], cases, out[c]);
    if (!reason.empty()) throw diagrams_failure{reason, true};
  }
  return out;
}

}  // namespace

load_case_table add_combination_part(const grid_index& grids, std::size_t columns,
                                     const gather_plan& plan,
                                     const std::vector<load_combination>& combinations,
                                     std::vector<std::string> case_labels,
                                     std::vector<results_gatherer>& parts,
                                     const combination_pair_sink& each_pair) {
  std::uint32_t file_cases = file_load_cases(parts);
  std::vector<std::string> names;
  for (const load_combination& combination : combinations) names.push_back(combination.name);
  load_case_table cases(std::move(case_labels), file_cases, std::move(names));
  // Without combinations `parts` stays as it was and the table holds the cases alone.
  if (combinations.empty()) return cases;
  std::vector<numbered_combination> sums = numbered(combinations, cases);
  std::vector<const case_store*> stores;
  // These point into `parts`, so nothing may be appended to it until the sums are formed: growing
  // the vector could move the stores.
  for (const results_gatherer& part : parts) stores.push_back(&part.kept());
  results_gatherer combined =
      results_gatherer::for_combinations(grids, columns, plan, parts.size(), cases.file_cases());
  std::string reason =
      superposition(stores).combine(sums, [&](std::size_t c, const element_pair& pair) {
        combined.add_combination(c, pair);
        each_pair(c, pair);
      });
  // Thrown before the push_back below, so a failed combination leaves `parts` unchanged.
  if (!reason.empty()) throw diagrams_failure{reason};
  parts.push_back(std::move(combined));
  return cases;
}

}  // namespace quorlan
