/*
 * Holds round_to_pixel to the results of std::lround, which rounds halves away from zero: first on
 * edge values picked by hand, then on a million rounds of random ones from a fixed seed.
 */
#include "diagrams/compute/pixel_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorlan {
namespace {

TEST(PixelRounding, RoundsAsTheLibraryDoesAtTheEdges) {
  // The largest double below 0.5 has to give 0, yet adding 0.5 to it rounds up to 1.0, so flooring
  // that sum would give 1.
  const double below_half = std::nextafter(0.5, 0.0);
  // 4503599627370495.5 is 2^52 - 0.5, the last double with a fraction. From 2^52 on, adding 0.5 to
  // an odd number can round to the next even one.
  std::vector<double> edges = {0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               below_half,
                               -below_half,
                               std::nextafter(0.5, 1.0),
                               1.5,
                               2.5,
                               -2.5,
                               std::nextafter(2.5, 0.0),
                               std::nextafter(-2.5, 0.0),
                               1e-300,
                               -1e-300,
                               std::numeric_limits<double>::denorm_min(),
                               4503599627370495.5,
                               -4503599627370495.5,
                               4503599627370496.0,
                               4503599627370497.0,
                               -4503599627370497.0,
                               9007199254740993.0,
                               1e18,
                               -1e18};
  for (double value : edges) EXPECT_EQ(round_to_pixel(value), std::lround(value)) << value;
}

TEST(PixelRounding, RoundsAsTheLibraryDoesOnManyValues) {
  std::mt19937_64 random(20270103);
  std::uniform_real_distribution<double> pixels(-5000.0, 5000.0);
  std::uniform_int_distribution<std::int64_t> halves(-20000, 20000);
  std::uniform_int_distribution<int> exponents(-60, 60);
  for (int i = 0; i < 1'000'000; ++i) {
    double near = pixels(random);
    // Even draws give whole numbers, odd ones exact halves: 7 gives 3.5, which rounds to 4, while
    // its neighbour towards zero rounds to 3.
    double half = static_cast<double>(halves(random)) / 2;
    double scaled = std::ldexp(pixels(random), exponents(random));
    for (double value :
         {near, half, std::nextafter(half, 0.0), std::nextafter(half, 1e9), scaled}) {
      // Stops at the first mismatch, so that a broken rounding does not print millions of them.
      ASSERT_EQ(round_to_pixel(value), std::lround(value)) << value;
    }
  }
}

}  // namespace
}  // namespace quorlan
