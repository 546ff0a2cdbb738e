#include "diagrams/read/part_numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {
namespace {

using parts_of_ids = std::vector<std::vector<std::int32_t>>;

// The parts counted, each end-A line's element in turn.
std::deque<part_numbering> counted(const parts_of_ids& parts) {
  std::deque<part_numbering> numberings(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    numberings[i].expect(parts[i].size() / 2);
    for (std::int32_t element : parts[i]) numberings[i].count(element);
    numberings[i].finish_count(parts.size());
  }
  return numberings;
}

std::vector<part_numbering*> pointers(std::deque<part_numbering>& numberings) {
  std::vector<part_numbering*> all;
  for (part_numbering& each : numberings) all.push_back(&each);
  return all;
}

// Numbers the parts, reads them back and checks each case, count and new
// element against the whole file counted line by line in a map.
void expect_numbered_as_the_whole_file(const parts_of_ids& parts, executor& jobs) {
  std::deque<part_numbering> numberings = counted(parts);
  std::vector<std::vector<element_count>> elements;
  ASSERT_TRUE(number_parts(pointers(numberings), jobs, elements));
  std::map<std::int32_t, std::uint32_t> seen;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::set<std::int32_t> first_met;
    for (std::int32_t element : parts[i]) {
      if (!seen.contains(element)) first_met.insert(element);
      ASSERT_EQ(numberings[i].number(element), ++seen[element]) << "part " << i;
    }
    EXPECT_TRUE(numberings[i].holds()) << "part " << i;
    EXPECT_EQ(numberings[i].new_elements(), first_met.size()) << "part " << i;
  }
  using counts = std::vector<std::pair<std::int32_t, std::uint32_t>>;
  counts found;
  for (const std::vector<element_count>& run : elements) {
    for (const element_count& each : run) found.emplace_back(each.element, each.cases);
  }
  EXPECT_EQ(found, counts(seen.begin(), seen.end()));
}

// The ids of `parts` cut at random from `ids`.
parts_of_ids cut_at_random(const std::vector<std::int32_t>& ids, std::size_t parts,
                           std::mt19937& random) {
  std::vector<std::size_t> cuts = {0, ids.size()};
  std::uniform_int_distribution<std::size_t> at(0, ids.size());
  while (cuts.size() < parts + 1) cuts.push_back(at(random));
  std::sort(cuts.begin(), cuts.end());
  parts_of_ids cut;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    cut.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(cuts[i]),
                     ids.begin() + static_cast<std::ptrdiff_t>(cuts[i + 1]));
  }
  return cut;
}

// Case after case of shuffled elements, element after element, elements
// missing from some cases or listed twice in one, with ids from the lowest
// to the highest an int32 holds, each cut into parts of every size, some
// empty, and numbered on one thread and on many.
TEST(PartNumbering, NumbersEachEndALineAsTheWholeFileDoes) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  std::mt19937 random(3);
  auto elements_from = [](std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
  };
  auto case_by_case = [&](std::vector<std::int32_t> elements, int cases, bool shuffled) {
    std::vector<std::int32_t> ids;
    for (int load_case = 0; load_case < cases; ++load_case) {
      if (shuffled) std::shuffle(elements.begin(), elements.end(), random);
      ids.insert(ids.end(), elements.begin(), elements.end());
    }
    return ids;
  };
  std::vector<std::vector<std::int32_t>> files = {
      case_by_case(elements_from(1, 3000), 7, true),
      case_by_case(elements_from(100001, 20000), 3, false),
      case_by_case(elements_from(-50, 101), 40, true),
      case_by_case(elements_from(lowest, 500), 5, true),
      case_by_case(elements_from(highest - 499, 500), 5, true),
      case_by_case({5}, 30, false),
  };
  std::vector<std::int32_t> element_by_element;
  for (std::int32_t element = 1; element <= 400; ++element) {
    for (int load_case = 0; load_case < 12; ++load_case) element_by_element.push_back(element);
  }
  files.push_back(element_by_element);
  std::vector<std::int32_t> uneven;
  std::uniform_int_distribution<std::int32_t> some(-2000, 9000);
  for (int i = 0; i < 60000; ++i) uneven.push_back(some(random));
  files.push_back(uneven);
  // Ids far apart: every thousandth, and any an int32 holds, some met in
  // one part only, with parts of ids in runs among them.
  std::vector<std::int32_t> spread;
  for (std::int32_t i = 0; i < 3000; ++i) spread.push_back(i * 1000 - 1500000);
  files.push_back(case_by_case(spread, 4, true));
  std::vector<std::int32_t> anywhere;
  std::uniform_int_distribution<std::int32_t> any(lowest, highest);
  for (int i = 0; i < 20000; ++i) anywhere.push_back(any(random));
  for (int i = 0; i < 20000; ++i) anywhere.push_back(anywhere[static_cast<std::size_t>(i) / 2]);
  files.push_back(anywhere);
  std::vector<std::int32_t> runs_among_spread = case_by_case(elements_from(1, 9000), 2, false);
  for (std::int32_t i = 0; i < 100; ++i) runs_among_spread.push_back(i * 20000000);
  files.push_back(case_by_case(runs_among_spread, 2, false));

  executor many;
  executor one(thread_budget(1));
  for (std::size_t file = 0; file < files.size(); ++file) {
    for (std::size_t parts : {1, 2, 3, 8, 50}) {
      SCOPED_TRACE(testing::Message() << "file " << file << ", " << parts << " parts");
      parts_of_ids cut = cut_at_random(files[file], parts, random);
      expect_numbered_as_the_whole_file(cut, many);
      expect_numbered_as_the_whole_file(cut, one);
    }
  }
}

TEST(PartNumbering, NumbersPartsWithoutEndALines) {
  executor jobs;
  expect_numbered_as_the_whole_file({{}, {}}, jobs);
  expect_numbered_as_the_whole_file({{}, {4, 2, 4}, {}, {2}}, jobs);
}

// Ids far apart in one part or across parts, a part that keeps its cases
// by distance beside one that keeps them by place, and the two ends of an
// int32.
TEST(PartNumbering, NumbersIdsThatLieFarApart) {
  executor jobs;
  expect_numbered_as_the_whole_file({{1, 2, 3}, {1000000, 1, 2}}, jobs);
  expect_numbered_as_the_whole_file({{1, 2, 3}, {1000000, 1000001}}, jobs);
  expect_numbered_as_the_whole_file({{1, 2, 3, 1, 2, 3}, {1000000, 1, 2, 1000000}, {3}}, jobs);
  expect_numbered_as_the_whole_file(
      {{std::numeric_limits<std::int32_t>::min()}, {std::numeric_limits<std::int32_t>::max()}},
      jobs);
}

// A part whose count did not reach its end leaves the parts unnumbered:
// the file is then read as one part.
TEST(PartNumbering, LeavesThePartsUnnumberedWhenOneWasNotCounted) {
  executor jobs;
  std::vector<std::vector<element_count>> elements;
  std::deque<part_numbering> uncounted(2);
  uncounted[0].count(1);
  uncounted[0].finish_count(2);
  uncounted[1].count(1);
  EXPECT_FALSE(number_parts(pointers(uncounted), jobs, elements));
}

// A reading that meets other end-A lines than the count found: one left
// out, one more, one of another element, or the same in another order.
TEST(PartNumbering, TellsAReadingThatDiffersFromTheCount) {
  const std::vector<std::int32_t> part = {3, 4, 5, 3};
  const std::vector<std::vector<std::int32_t>> readings = {
      {3, 4, 5}, {3, 4, 5, 3, 3}, {3, 4, 6, 3}, {3, 5, 4, 3}, {}};
  executor jobs;
  for (const std::vector<std::int32_t>& reading : readings) {
    std::deque<part_numbering> numberings = counted({{1, 3}, part});
    std::vector<std::vector<element_count>> elements;
    ASSERT_TRUE(number_parts(pointers(numberings), jobs, elements));
    for (std::int32_t element : reading) numberings[1].number(element);
    EXPECT_FALSE(numberings[1].holds()) << reading.size();
  }
}

}  // namespace
}  // namespace quorlan
