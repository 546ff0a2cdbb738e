// The load cases of a run and its combinations, numbered together from 1:
// the cases of the summary first, then the combinations in the order given.
// Each has a label: a case's from the database when the page is given one,
// else its number k (the k-th pair of lines of an element); a combination's
// is its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagrams/compute/load_combination.h"

namespace quorlan {

// Ten curves per diagram at most, each in its own colour, so that the page
// stays small and no curve stands for several cases: the combinations come
// first to a curve, then the cases in order. The others are in the envelope
// only.
inline constexpr std::size_t curve_slots = 10;

// A combination's terms with its cases by number.
struct numbered_term {
  double factor = 0;
  std::uint32_t load_case = 0;
  std::string label;
};
struct numbered_combination {
  std::string name;
  std::vector<numbered_term> terms;
};

class load_case_table {
 public:
  load_case_table() = default;
  // `file_cases` cases labelled 1 to file_cases, and the combinations.
  load_case_table(std::uint32_t file_cases, std::vector<std::string> combination_names);
  // The cases with the listing's labels (from a database), by number from
  // 1; cases beyond them are labelled by their number.
  load_case_table(std::vector<std::string> case_labels, std::uint32_t file_cases,
                  std::vector<std::string> combination_names);

  std::uint32_t file_cases() const { return file_cases_; }
  std::uint32_t count() const { return static_cast<std::uint32_t>(labels_.size()); }
  bool is_combination(std::uint32_t number) const { return number > file_cases_; }
  // "–" for 0, the number of no case.
  const std::string& label(std::uint32_t number) const;
  // The labels of the summary's cases, in order.
  std::vector<std::string> case_labels() const {
    return {labels_.begin(), labels_.begin() + file_cases_};
  }
  // The number of the summary's case with this label.
  std::optional<std::uint32_t> case_of(std::string_view label) const;

 private:
  std::uint32_t file_cases_ = 0;
  std::vector<std::string> labels_;
};

// Which load cases have a curve: with `combinations` combinations, the
// combinations take the last slots, up to all ten, and cases 1, 2, ... the
// slots before them.
class curve_slot_map {
 public:
  curve_slot_map() : curve_slot_map(0) {}
  explicit curve_slot_map(std::size_t combinations);
  // Asked of every line read, so kept where it inlines.
  std::optional<std::size_t> of_case(std::uint32_t case_number) const {
    if (case_number == 0 || case_number > case_slots_) return {};
    return case_number - 1;
  }
  // `combination` from 0, in the order given.
  std::optional<std::size_t> of_combination(std::size_t combination) const;
  std::size_t case_slots() const { return case_slots_; }

 private:
  std::size_t case_slots_;
};

// The case numbers of a combination's labels, when every one is a case of
// `cases`; the reason it is not, or empty.
std::string number_combination(const load_combination& combination, const load_case_table& cases,
                               numbered_combination& numbered);

// The case numbers that the combinations' labels stand for, before the
// lines are read, so that the lines of these cases are kept: by `labels`
// when the listing's labels are known, else a label is the case's number.
std::vector<std::uint32_t> cases_named(const std::vector<load_combination>& combinations,
                                       const std::vector<std::string>& labels);

}  // namespace quorlan
