// The load case of every force row. A listing that names a case before its
// first force title has its cases numbered 1, 2, ... in the order their
// labels first govern a force section; otherwise load case k is an
// element's k-th pair of lines (end A, end B), labelled k, as the result
// files take it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "forces/force_rows_sink.h"
#include "listing/load_cases.h"

namespace quorlan {

class case_numbers {
 public:
  struct load_case {
    std::string label;
    std::optional<std::uint64_t> line;  // where the listing names it
  };

  explicit case_numbers(std::size_t element_definitions);

  // The case (from 1) of `row`, the tracker having seen every line before it.
  std::uint32_t number_of(const committed_force_row& row, const load_case_tracker& tracker);
  // By number, from 1.
  const std::vector<load_case>& cases() const { return cases_; }

 private:
  std::uint32_t named(const named_case& named);
  std::uint32_t by_pairs(const committed_force_row& row);

  std::vector<std::uint32_t> pairs_;  // per element definition, its end-A rows so far
  std::unordered_map<std::string, std::uint32_t> by_label_;
  std::vector<load_case> cases_;
};

}  // namespace quorlan
