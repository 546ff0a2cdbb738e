// Decimal digits read eight characters at a time, as one 64-bit word: the
// fast paths of number reading use these in place of a loop per digit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorlan::digit_words {

// Eight characters as one integer, the first in the lowest byte.
inline std::uint64_t load_eight(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

constexpr std::uint64_t every_byte(std::uint8_t b) { return 0x0101010101010101ull * b; }

// The top bit of each byte of `bytes` that is not a digit.
constexpr std::uint64_t not_digits(std::uint64_t bytes) {
  // With the top bit set, subtracting '0' or ':' borrows from no neighbour;
  // the top bit then tells which side of it the byte was on.
  const std::uint64_t top = every_byte(0x80);
  const std::uint64_t at_least_zero = (bytes | top) - every_byte('0');
  const std::uint64_t above_nine = (bytes | top) - every_byte('9' + 1);
  return (~at_least_zero | above_nine | bytes) & top;
}

// The characters of `bytes` before the first one that is not a digit.
constexpr int leading_digits(std::uint64_t bytes) {
  const std::uint64_t not_digit = not_digits(bytes);
  return not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
}

// The value of the first `count` (1 to 8) digits of `bytes`, three
// multiplications in place of a loop.
constexpr std::uint32_t digits_value(std::uint64_t bytes, int count) {
  // Shifted up, the digits wanted end the word and zeros lead it.
  bytes = (bytes & every_byte(0x0f)) << (8 * (8 - count));
  bytes = (bytes * 10 + (bytes >> 8)) & 0x00ff00ff00ff00ffull;
  bytes = (bytes * 100 + (bytes >> 16)) & 0x0000ffff0000ffffull;
  return static_cast<std::uint32_t>(bytes * 10000 + (bytes >> 32));
}

}  // namespace quorlan::digit_words
