// The load cases of a summary read in parts side by side, numbered as the
// whole file numbers them: an element's k-th end-A line in the file is its
// load case k. A quick count notes the element of each of a part's end-A
// lines; the counts of the parts before it then tell each part how many
// cases of each element come first, and the reading numbers the part's
// end-A lines on from there, checking that they are those the count found.
//
// The ids of a model mostly run with few gaps, so each part keeps its
// elements' cases by their distance from its lowest id, which is quicker to
// make and to look in than a table. Where the ids lie far apart, each part
// keeps them by their place among its own ids, sorted, instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {

// An element with its count of end-A lines in the whole file.
struct element_count {
  std::int32_t element = 0;
  std::uint32_t cases = 0;
};

class part_numbering;

// Numbers the counted `parts`, in file order, side by side on the threads
// of `jobs`. Gives every element with its count, in runs that together are
// in the order of the ids. False when a part was left uncounted: the parts
// are then not numbered.
bool number_parts(const std::vector<part_numbering*>& parts, executor& jobs,
                  std::vector<std::vector<element_count>>& elements);

class part_numbering {
 public:
  // For the count: the element of the part's next end-A line.
  void count(std::int32_t element) {
    elements_.push_back(element);
    lowest_ = element < lowest_ ? element : lowest_;
    highest_ = element > highest_ ? element : highest_;
  }
  // Room for about `end_a_lines` lines to count.
  void expect(std::size_t end_a_lines) { elements_.reserve(end_a_lines); }
  // The count went to the part's end, one of `parts`: each element's cases
  // in the part are counted now, beside the other parts, unless its ids lie
  // so far apart that they are better left to the numbering, which sees all
  // the parts. A part left uncounted is not numbered.
  void finish_count(std::size_t parts);

  // For the reading, once numbered: the load case of the part's next end-A
  // line, of `element`.
  std::uint32_t number(std::int32_t element) {
    if (numbered_ == elements_.size() || elements_[numbered_] != element) {
      holds_ = false;  // the reading is then thrown away
      return 1;
    }
    std::size_t place = places_.empty() ? static_cast<std::size_t>(std::int64_t{element} - lowest_)
                                        : places_[numbered_];
    ++numbered_;
    return ++cases_[place];
  }
  // Once read: the reading numbered every end-A line that the count found,
  // and no other.
  bool holds() const { return holds_ && numbered_ == elements_.size(); }
  // Once numbered: the part's elements that no part before it has.
  std::size_t new_elements() const { return new_elements_; }

 private:
  friend bool number_parts(const std::vector<part_numbering*>& parts, executor& jobs,
                           std::vector<std::vector<element_count>>& elements);
  void count_cases();
  void count_cases_by_place();

  std::vector<std::int32_t> elements_;  // of the end-A lines, in order
  std::int32_t lowest_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest_ = std::numeric_limits<std::int32_t>::min();
  // By the distance of the element from lowest_, or by its place in ids_:
  // its cases in the part, then, once numbered, its cases before the part
  // and those numbered since.
  std::vector<std::uint32_t> cases_;
  // Where the ids lie far apart: the part's ids in order, and the place
  // there of each end-A line's element.
  std::vector<std::int32_t> ids_;
  std::vector<std::uint32_t> places_;
  bool counted_ = false;
  std::size_t numbered_ = 0;
  bool holds_ = true;
  std::size_t new_elements_ = 0;
};

}  // namespace quorlan
