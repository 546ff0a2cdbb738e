/*
 * Checks that load case results are superposed exactly. Pairs of end lines made by pair_of go into
 * one or more case_stores, combine_all runs superposition over them, and the test compares the
 * sums or the returned reason with what it expects. Sums are compared bit by bit, so a difference
 * in rounding alone fails. The failure tests compare the whole text of the reason, which names the
 * combination, the element and the load case.
 */
#include "diagrams/compute/superposition.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace quorlan {
namespace {

summary_line line_of(std::int32_t element, std::int32_t grid, element_end end, double x,
                     std::array<double, 6> forces) {
  summary_line line;
  line.element = element;
  line.grid = grid;
  line.end = end;
  line.position = {x, 0.5, -1};
  line.forces = forces;
  return line;
}

constexpr element_end A = element_end::a;
constexpr element_end B = element_end::b;

// Element 7 (grids 1 to 2) and 8 (grids 2 to 3) in cases 1, 2 and 3.
element_pair pair_of(std::int32_t element, std::uint32_t load_case) {
  // The first force grows with the case, the third shrinks (20.7, 10.35, 6.9) and the fourth and
  // fifth stay the same, so scaling one case cannot stand in for another in all six.
  double k = load_case;
  double e = element;
  // Neighbours share a grid: element 7 gives grids 1 and 2 at x 0 and 1, element 8 gives grids 2
  // and 3 at x 1 and 2.
  std::int32_t first_grid = element - 6;
  return {line_of(element, first_grid, A, e - 7, {-40.1 * k, 1.3 * k, 20.7 / k, e, 0.1, -k}),
          line_of(element, first_grid + 1, B, e - 6, {30.3 * k, -0.7 * k, 20.7 / k, e, 0.2, k})};
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// A combination's line at full precision: factor1 * line1 + factor2 * line2.
void expect_sum(const summary_line& got, const summary_line& first, double f1,
                const summary_line& second, double f2) {
  EXPECT_EQ(got.element, first.element);
  EXPECT_EQ(got.grid, first.grid);
  EXPECT_EQ(got.end, first.end);
  EXPECT_EQ(got.position, first.position);
  for (std::size_t force = 0; force < got.forces.size(); ++force) {
    double expected = f1 * first.forces[force] + f2 * second.forces[force];
    // Equal bits leave no tolerance and also tell 0.0 from -0.0, which EXPECT_EQ on doubles would
    // not.
    EXPECT_EQ(bits(got.forces[force]), bits(expected)) << "force " << force;
  }
}

struct combined_pair {
  std::size_t combination;
  element_pair pair;
};

std::vector<combined_pair> combine_all(const std::vector<const case_store*>& parts,
                                       const std::vector<numbered_combination>& combinations,
                                       std::string& reason) {
  std::vector<combined_pair> out;
  // The callback copies each pair as it arrives, so the vector records the order of delivery; the
  // reason is empty on success.
  reason = superposition(parts).combine(combinations, [&](std::size_t c, const element_pair& pair) {
    out.push_back({c, pair});
  });
  return out;
}

// A term is factor, case number, label. SLS lists case 3 before case 1, so terms do not always
// come in case order, and case 2 is in neither combination.
const std::vector<numbered_combination> uls_and_sls = {
    {"ULS1", {{1.35, 1, "1"}, {1.5, 3, "3"}}},
    {"SLS", {{1, 3, "3"}, {-0.9, 1, "1"}}},
};

TEST(Superposition, AddsTheCasesLinesTimesTheirFactorsEndByEnd) {
  case_store store({1, 3});
  for (std::uint32_t load_case : {1u, 2u, 3u}) {
    // Case 2 is offered too, though the store was made for 1 and 3, and must leave the sums
    // untouched.
    store.keep(pair_of(7, load_case), load_case);
    store.keep(pair_of(8, load_case), load_case);
  }
  std::string reason;
  std::vector<combined_pair> got = combine_all({&store}, uls_and_sls, reason);
  ASSERT_EQ(reason, "");
  ASSERT_EQ(got.size(), 4u);  // combination by combination, element by element
  const std::vector<std::pair<std::size_t, std::int32_t>> order = {{0, 7}, {0, 8}, {1, 7}, {1, 8}};
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    auto [combination, element] = order[i];
    EXPECT_EQ(got[i].combination, combination);
    element_pair one = pair_of(element, 1);
    element_pair three = pair_of(element, 3);
    if (combination == 0) {
      expect_sum(got[i].pair.a, one.a, 1.35, three.a, 1.5);
      expect_sum(got[i].pair.b, one.b, 1.35, three.b, 1.5);
    } else {
      // Terms follow SLS's own order: BM1 at element 7's end A is 1 * -120.3 - 0.9 * -40.1, about
      // -84.21.
      expect_sum(got[i].pair.a, three.a, 1, one.a, -0.9);
      expect_sum(got[i].pair.b, three.b, 1, one.b, -0.9);
    }
  }
  // By hand: ULS1's BM1 at element 7's end A is 1.35 * -40.1 + 1.5 * -120.3.
  EXPECT_EQ(bits(got[0].pair.a.forces[bm1]), bits(1.35 * -40.1 + 1.5 * (-40.1 * 3)));
}

// The summary read in parts gives the same sums as read whole.
TEST(Superposition, GivesTheSameLinesFromPartsAsFromTheWholeFile) {
  case_store whole({1, 3});
  case_store first({1, 3});
  case_store second({1, 3});
  // Case 1 goes to the first part and cases 2 and 3 to the second, so both combinations need pairs
  // from both parts.
  for (std::uint32_t load_case : {1u, 2u, 3u}) {
    for (std::int32_t element : {7, 8}) {
      whole.keep(pair_of(element, load_case), load_case);
      (load_case == 1 ? first : second).keep(pair_of(element, load_case), load_case);
    }
  }
  std::string reason;
  std::vector<combined_pair> one = combine_all({&whole}, uls_and_sls, reason);
  std::vector<combined_pair> two = combine_all({&first, &second}, uls_and_sls, reason);
  ASSERT_EQ(one.size(), two.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    for (std::size_t force = 0; force < 6; ++force) {
      EXPECT_EQ(bits(one[i].pair.a.forces[force]), bits(two[i].pair.a.forces[force]));
      EXPECT_EQ(bits(one[i].pair.b.forces[force]), bits(two[i].pair.b.forces[force]));
    }
  }
}

TEST(Superposition, NamesAnElementThatLacksACase) {
  case_store store({1, 3});
  store.keep(pair_of(7, 1), 1);
  store.keep(pair_of(7, 3), 3);
  store.keep(pair_of(8, 1), 1);  // no case 3
  std::string reason;
  combine_all({&store}, uls_and_sls, reason);
  // SLS needs case 3 as well, but the reason names ULS1, the earlier combination.
  EXPECT_EQ(reason, "combination 'ULS1': element 8 has no pair of lines in load case 3");
}

// An element without a pair of any case that a combination names lacks them
// all, though no kept pair names it.
TEST(Superposition, NamesAnElementThatHasNoneOfTheNamedCases) {
  case_store first({3});
  case_store second({3});
  // Element 8 is noted but gets no pair, so note() is the only way the sums can learn of it; 7 and
  // 9 are complete, in different parts.
  for (std::int32_t element : {7, 8, 9}) {
    (element == 9 ? second : first).note(element);
    if (element != 8) (element == 9 ? second : first).keep(pair_of(element, 3), 3);
  }
  std::string reason;
  combine_all({&first, &second}, {{"S", {{2, 3, "3"}}}}, reason);
  EXPECT_EQ(reason, "combination 'S': element 8 has no pair of lines in load case 3");
}

// A database numbers the cases by the listing's labels, which may come back.
TEST(Superposition, NamesAnElementWithTwoPairsOfACase) {
  case_store first({1, 3});
  case_store second({1, 3});
  for (std::int32_t element : {7, 8}) {
    for (std::uint32_t load_case : {1u, 3u}) first.keep(pair_of(element, load_case), load_case);
  }
  second.keep(pair_of(8, 3), 3);  // in the next part
  std::string reason;
  combine_all({&first, &second}, uls_and_sls, reason);
  // The second pair equals the first value for value and is still refused, not added or passed
  // over.
  EXPECT_EQ(reason, "combination 'ULS1': element 8 has more than one pair of lines in load case 3");
}

TEST(Superposition, KeepsOnlyTheNamedCases) {
  case_store store({2, 5});
  EXPECT_FALSE(store.keeps(1));
  EXPECT_TRUE(store.keeps(2));
  EXPECT_FALSE(store.keeps(3));
  EXPECT_TRUE(store.keeps(5));
  EXPECT_FALSE(case_store().keeps(1));
  store.keep(pair_of(7, 1), 1);
  std::string reason;
  // The dropped pair of case 1 does not make element 7 known, so nothing lacks case 2: the result
  // is empty without a reason.
  EXPECT_TRUE(combine_all({&store}, {{"C", {{2, 2, "2"}}}}, reason).empty());
  EXPECT_EQ(reason, "");
}

}  // namespace
}  // namespace quorlan
