/*
 * Checks that a FORCE,LENGTH text is split into two unit names, that moments then read as force
 * times length and shears as force alone, and that a label gets a unit in parentheses only when
 * there is one.
 */
#include "diagrams/compute/units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/force_lines.h"

namespace quorlan {
namespace {

TEST(Units, NamesMomentsInForceTimesLength) {
  unit_names units;
  ASSERT_EQ(parse_units("kN,m", units), "");
  EXPECT_EQ(units.force, "kN");
  EXPECT_EQ(units.length, "m");
  EXPECT_EQ(unit_of_force(units, bm1), "kN·m");
  EXPECT_EQ(unit_of_force(units, bm2), "kN·m");
  EXPECT_EQ(unit_of_force(units, shear1), "kN");
  EXPECT_EQ(unit_of_force(units, shear2), "kN");
  EXPECT_EQ(with_unit("BM1", unit_of_force(units, bm1)), "BM1 (kN·m)");
  EXPECT_EQ(with_unit("x", units.length), "x (m)");
}

TEST(Units, ClaimsNoUnitWithoutThem) {
  unit_names none;
  EXPECT_EQ(unit_of_force(none, bm1), "");
  EXPECT_EQ(with_unit("BM1", unit_of_force(none, bm1)), "BM1");
}

TEST(Units, RefusesABadForm) {
  for (std::string bad : {"", "kN", "kN,", ",m", "kN,m,s", "k N,m", "kN,\tm", ","}) {
    SCOPED_TRACE(bad);
    // Starting from N shows a partial write: for "kN," a parser that stored the force before
    // refusing the text would leave kN here.
    unit_names units{"N", "mm"};
    EXPECT_EQ(parse_units(bad, units),
              "bad units '" + bad + "': FORCE,LENGTH expected, such as kN,m");
    EXPECT_EQ(units.force, "N");  // left as it was
  }
}

}  // namespace
}  // namespace quorlan
