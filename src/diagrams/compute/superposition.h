// Load combinations by superposition: a combination's force line is the
// sum of its cases' force lines, each times its factor, element by element
// and end by end, which holds for a linear analysis. The summary is read in
// parts; each part keeps the lines of the cases that combinations name, and
// the combinations are formed once every part is read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagrams/compute/case_table.h"
#include "diagrams/compute/id_table.h"
#include "results/force_lines.h"

namespace quorlan {

struct element_pair {
  summary_line a;
  summary_line b;
};

// The pairs of lines of the named cases in one part, in file order.
class case_store {
 public:
  // `kept`: the case numbers to keep, sorted.
  explicit case_store(std::vector<std::uint32_t> kept = {}) : kept_(std::move(kept)) {}
  void keep(const element_pair& pair, std::uint32_t load_case);
  // Notes an element whose end-A line was read, so that one without a pair
  // of any named case is found lacking too.
  void note(std::int32_t element) {
    if (kept_.empty()) return;
    bool& seen = seen_[element];
    if (!seen) noted_.push_back(element);
    seen = true;
  }
  // Whether keep() keeps a pair of `load_case`, so that the pair need not be
  // put together for nothing.
  bool keeps(std::uint32_t load_case) const {
    return std::binary_search(kept_.begin(), kept_.end(), load_case);
  }

 private:
  friend class superposition;
  struct kept_pair {
    element_pair pair;
    std::uint32_t load_case;
  };
  std::vector<std::uint32_t> kept_;
  std::vector<kept_pair> pairs_;
  id_table<bool> seen_;
  std::vector<std::int32_t> noted_;  // in the order met
};

class superposition {
 public:
  // The stores of the parts, in file order.
  explicit superposition(const std::vector<const case_store*>& parts);

  // Calls `take` with each combination's pair of every element, combination
  // by combination, the elements in the order of their first kept pair and
  // then those with none. Factors are applied in
  // the order of the terms: factor1 * line1 + factor2 * line2 + ... . The
  // element and grids are the first term's. The reason an element lacks
  // a pair of one of the cases, or has more than one, or empty.
  std::string combine(
      const std::vector<numbered_combination>& combinations,
      const std::function<void(std::size_t combination, const element_pair&)>& take) const;

 private:
  struct element_cases {
    std::int32_t element;
    std::vector<const element_pair*> by_case;  // per case of kept_, null when missing
    std::vector<bool> repeated;                // per case of kept_: a second pair met
  };
  // The cases of `element`, made when it has none yet.
  element_cases& cases_of(std::int32_t element, id_table<std::size_t>& index);

  std::vector<std::uint32_t> kept_;
  std::vector<element_cases> elements_;
};

}  // namespace quorlan
