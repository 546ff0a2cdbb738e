#include "text/format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "text/exact_scaling.h"
#include "text/scan.h"

namespace quorlan {

namespace {

// Right-aligns [begin, end) in a field of `width`, as printf pads with spaces.
char* pad_left(char* begin, char* end, int width) {
  std::ptrdiff_t length = end - begin;
  if (length >= width) return end;
  std::ptrdiff_t pad = width - length;
  std::memmove(begin + pad, begin, static_cast<std::size_t>(length));
  std::memset(begin, ' ', static_cast<std::size_t>(pad));
  return begin + width;
}

// "e+03" becomes "e+003"; three or more digits stay as they are.
char* widen_exponent(char* begin, char* end) {
  char* sign = end - 3;
  if (end - begin < 4 || sign[-1] != 'e') return end;
  std::memmove(sign + 2, sign + 1, 2);
  sign[1] = '0';
  return end + 1;
}

[[noreturn]] void bad_format(std::string_view format) {
  std::fprintf(stderr, "internal error: format \"%.*s\" does not fit its arguments\n",
               static_cast<int>(format.size()), format.data());
  std::abort();
}

// The fast path of write_exponential, for the values listings hold: a
// normal double, a modest exponent, at most five digits after the point.
// The value is scaled into [10^p, 10^(p+1)) by one exact power of ten, so
// one rounding puts it within 1.2e-10 of the true product; a value whose
// rounding that close to a tie could go either way is left to the exact
// path (null returned).
constexpr int fast_precision_limit = 5;

// "00" to "99", so that digits are written two at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* write_pair(char* out, std::uint64_t two_digits) {
  std::memcpy(out, &digit_pairs[static_cast<std::size_t>(2 * two_digits)], 2);
  return out + 2;
}

// Signs of exponents, like those of values, follow no pattern a branch
// could learn: they are chosen by arithmetic here ('-' is '+' + 2).
char* write_exponent_digits(char* out, int exponent) {
  *out++ = static_cast<char>('+' + 2 * static_cast<int>(exponent < 0));
  int magnitude = std::abs(exponent);
  *out++ = static_cast<char>('0' + magnitude / 100);
  return write_pair(out, static_cast<std::uint64_t>(magnitude % 100));
}

// 10^k for k from first_decade_power on, to judge a value's decade. Only
// the powers up to 10^22 and their correctly rounded inverses are exact; a
// misjudged value next to an inexact one is set right by the scaling.
constexpr int first_decade_power = -largest_exact_power_of_ten - fast_precision_limit;
constexpr std::size_t decade_count = 2 * (largest_exact_power_of_ten + fast_precision_limit) + 2;
constexpr std::array<double, decade_count> decade_starts = [] {
  std::array<double, decade_count> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    int k = first_decade_power + static_cast<int>(i);
    double power = 1;
    for (int j = 0; j < (k < 0 ? -k : k); ++j) power *= 10;
    table[i] = k < 0 ? 1 / power : power;
  }
  return table;
}();

// The decimal exponent of a normal `magnitude`, as far as the table reaches.
int decimal_exponent(double magnitude) {
  int binary_exponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
  // floor(binary_exponent * log10(2)): the decimal exponent, or one less.
  int exponent = (binary_exponent * 78913) >> 18;
  int next = exponent + 1 - first_decade_power;
  if (next >= 0 && next < static_cast<int>(decade_starts.size())) {
    exponent += static_cast<int>(magnitude >= decade_starts[static_cast<std::size_t>(next)]);
  }
  return exponent;
}

// "%12.4e", the format of every result file, with the sign or a space
// first and then always eleven characters, assembled in two words: a
// field copied right after it is then read from two whole stores, not
// from a dozen small ones the processor cannot forward.
char* write_result_field(char* out, bool negative, std::uint32_t digits, int exponent) {
  auto pair = [](std::uint32_t two_digits) {
    std::uint16_t both;
    std::memcpy(&both, &digit_pairs[2 * two_digits], sizeof both);
    if constexpr (std::endian::native == std::endian::big) both = __builtin_bswap16(both);
    return std::uint64_t{both};
  };
  auto character = [](int c) { return static_cast<std::uint64_t>(c); };
  const std::uint32_t fraction = digits % 10000;
  const int magnitude = std::abs(exponent);
  std::uint64_t first = character(' ' + ('-' - ' ') * static_cast<int>(negative)) |
                        character('0' + static_cast<int>(digits / 10000)) << 8 |
                        character('.') << 16 | pair(fraction / 100) << 24 |
                        pair(fraction % 100) << 40 | character('e') << 56;
  auto last = static_cast<std::uint32_t>(character('+' + 2 * static_cast<int>(exponent < 0)) |
                                         character('0' + magnitude / 100) << 8 |
                                         pair(static_cast<std::uint32_t>(magnitude % 100)) << 16);
  if constexpr (std::endian::native == std::endian::big) {
    first = __builtin_bswap64(first);
    last = __builtin_bswap32(last);
  }
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + sizeof first, &last, sizeof last);
  return out + sizeof first + sizeof last;
}

// The digits of "%.*e" (precision + 1 of them, the point after the first)
// and the exponent, written right-aligned in `width`. Every store is
// unconditional, as signs and paddings follow no pattern a branch could learn.
template <int precision>
char* write_scientific(char* out, bool negative, std::uint32_t digits, int exponent, int width) {
  constexpr int result_width = 12;
  if constexpr (precision == 4) {
    if (width == result_width) return write_result_field(out, negative, digits, exponent);
  }
  constexpr int unsigned_length = (precision > 0 ? precision + 2 : 1) + 5;
  constexpr int widest_padding = 8;
  const int length = unsigned_length + (negative ? 1 : 0);
  const int padding = width > length ? width - length : 0;
  if (padding > widest_padding) {
    std::memset(out, ' ', static_cast<std::size_t>(padding));
  } else {
    std::memcpy(out, "        ", widest_padding);
  }
  out += padding;
  *out = '-';
  out += negative ? 1 : 0;
  char* p = out + 1 + precision + (precision > 0 ? 1 : 0);
  for (int left = precision; left > 0; left -= 2) {
    if (left == 1) {
      *--p = static_cast<char>('0' + digits % 10);
      digits /= 10;
    } else {
      write_pair(p -= 2, digits % 100);
      digits /= 100;
    }
  }
  out[0] = static_cast<char>('0' + digits);
  if constexpr (precision > 0) out[1] = '.';
  out += unsigned_length - 5;
  *out++ = 'e';
  return write_exponent_digits(out, exponent);
}

template <int precision>
char* fast_exponential(char* out, double value, int width) {
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  // Listings hold many zeros: "0.0000e+000", signed as the value is.
  if (magnitude == 0) return write_scientific<precision>(out, negative, 0, 0, width);
  if (!std::isnormal(magnitude)) return nullptr;
  constexpr std::uint32_t integer_powers[] = {1, 10, 100, 1000, 10000, 100000};
  constexpr std::uint32_t lower = integer_powers[precision];
  constexpr std::uint32_t upper = lower * 10;
  int exponent = decimal_exponent(magnitude);
  for (int attempt = 0; attempt < 3; ++attempt) {
    double scaled = 0;
    if (!scale_by_power_of_ten(magnitude, precision - exponent, scaled)) return nullptr;
    if (scaled < static_cast<double>(lower)) {
      --exponent;
      continue;
    }
    if (scaled >= static_cast<double>(upper)) {
      ++exponent;
      continue;
    }
    auto digits = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
    double fraction = scaled - static_cast<double>(digits);
    if (std::fabs(fraction - 0.5) < 1e-9) return nullptr;
    digits += static_cast<std::uint32_t>(fraction > 0.5);
    if (digits == upper) {
      digits = lower;
      ++exponent;
    }
    return write_scientific<precision>(out, negative, digits, exponent, width);
  }
  return nullptr;
}

// fast_exponential<p> for every precision p it takes, indexed by p.
template <int... precisions>
constexpr auto fast_writers(std::integer_sequence<int, precisions...>) {
  return std::array<char* (*)(char*, double, int), sizeof...(precisions)>{
      &fast_exponential<precisions>...};
}

char* fast_exponential(char* out, double value, int width, int precision) {
  static constexpr auto writers =
      fast_writers(std::make_integer_sequence<int, fast_precision_limit + 1>());
  if (precision < 0 || precision > fast_precision_limit) return nullptr;
  return writers[static_cast<std::size_t>(precision)](out, value, width);
}

// Past this decimal exponent either way, the exact path decides.
constexpr long long widest_result_exponent = 300;

// write_result_exponential of the listing's seven digits, the first not
// zero: their count is known, and 100 divides off the two digits dropped.
char* write_usual_result(char* out, bool negative, std::uint64_t digits, long long scale) {
  const std::uint64_t kept = digits / 100;
  const std::uint64_t dropped = digits - kept * 100;
  if (dropped == 50) return nullptr;  // halfway: the double's rounding decides
  std::uint64_t result = kept + static_cast<std::uint64_t>(dropped > 50);
  long long exponent = scale + 6;
  if (result == 100000) {
    result = 10000;
    ++exponent;
  }
  if (exponent < -widest_result_exponent || exponent > widest_result_exponent) return nullptr;
  return write_result_field(out, negative, static_cast<std::uint32_t>(result),
                            static_cast<int>(exponent));
}

}  // namespace

char* write_exponential(char* out, double value, int width, int precision) {
  if (char* end = fast_exponential(out, value, width, precision)) return end;
  char* end = std::to_chars(out, out + max_conversion_chars, value, std::chars_format::scientific,
                            precision)
                  .ptr;
  if (std::isfinite(value)) end = widen_exponent(out, end);
  return pad_left(out, end, width);
}

char* write_result_exponential(char* out, bool negative, std::uint64_t digits, long long scale) {
  constexpr std::uint64_t usual_low = 1'000'000;
  constexpr std::uint64_t usual_high = 10'000'000;
  if (digits - usual_low < usual_high - usual_low) {
    return write_usual_result(out, negative, digits, scale);
  }
  if (digits == 0) return write_result_field(out, negative, 0, 0);
  // Past 15 digits the double may round to the other side of a result's
  // halfway point; within them it lies far closer to the decimal than that.
  constexpr int most_digits = 15;
  constexpr int kept = 5;  // the digits of "%.4e"
  static constexpr std::array<std::uint64_t, most_digits + 1> powers = [] {
    std::array<std::uint64_t, most_digits + 1> table{};
    std::uint64_t power = 1;
    for (std::uint64_t& each : table) {
      each = power;
      power *= 10;
    }
    return table;
  }();
  if (digits >= powers[most_digits]) return nullptr;
  // The digits' count, from their bits: log10(2) is about 1233 / 4096.
  const int guess = static_cast<int>((std::bit_width(digits) * 1233) >> 12);
  const int count = guess + 1 - static_cast<int>(digits < powers[static_cast<std::size_t>(guess)]);
  long long exponent = scale + count - 1;
  std::uint64_t result = digits * powers[static_cast<std::size_t>(std::max(0, kept - count))];
  if (count > kept) {
    const std::uint64_t unit = powers[static_cast<std::size_t>(count - kept)];
    const std::uint64_t quotient = digits / unit;
    const std::uint64_t twice_rest = 2 * (digits - quotient * unit);
    if (twice_rest == unit) return nullptr;
    result = quotient + static_cast<std::uint64_t>(twice_rest > unit);
    if (result == powers[kept]) {
      result = powers[kept - 1];
      ++exponent;
    }
  }
  if (exponent < -widest_result_exponent || exponent > widest_result_exponent) return nullptr;
  return write_result_field(out, negative, static_cast<std::uint32_t>(result),
                            static_cast<int>(exponent));
}

char* write_fixed(char* out, double value, int precision) {
  return std::to_chars(out, out + max_conversion_chars, value, std::chars_format::fixed, precision)
      .ptr;
}

char* write_integer(char* out, std::int64_t value) {
  return std::to_chars(out, out + 24, value).ptr;
}

namespace {

struct conversion {
  int width = 0;
  int precision = -1;
  char type = 0;
  std::size_t length = 0;  // characters of the format it takes, '%' included
};

// Reads "%[width][.precision][l]type" at the start of `directive`.
conversion parse_conversion(std::string_view directive) {
  conversion c;
  std::size_t i = 1;
  while (i < directive.size() && is_digit(directive[i]))
    c.width = c.width * 10 + (directive[i++] - '0');
  if (i < directive.size() && directive[i] == '.') {
    c.precision = 0;
    ++i;
    while (i < directive.size() && is_digit(directive[i]))
      c.precision = c.precision * 10 + (directive[i++] - '0');
  }
  if (i < directive.size() && directive[i] == 'l') ++i;
  if (i < directive.size()) c.type = directive[i++];
  c.length = i;
  return c;
}

}  // namespace

void print(std::string& out, std::string_view format, std::initializer_list<format_arg> args) {
  const format_arg* arg = args.begin();
  char number[max_conversion_chars];
  while (!format.empty()) {
    std::size_t percent = format.find('%');
    out.append(format.substr(0, percent));
    if (percent == std::string_view::npos) return;
    format.remove_prefix(percent);
    conversion c = parse_conversion(format);
    if (arg == args.end()) bad_format(format);
    char* end = number;
    switch (c.type) {
      case 'd':
        if (arg->type() != format_arg::kind::integer) bad_format(format);
        end = write_integer(number, arg->integer());
        break;
      case 'f':
        if (arg->type() != format_arg::kind::real) bad_format(format);
        end = write_fixed(number, arg->real(), c.precision < 0 ? 6 : c.precision);
        break;
      case 'e':
        if (arg->type() != format_arg::kind::real) bad_format(format);
        end = write_exponential(number, arg->real(), c.width, c.precision < 0 ? 6 : c.precision);
        break;
      case 's':
        if (arg->type() != format_arg::kind::text) bad_format(format);
        out.append(arg->text());
        break;
      default:
        bad_format(format);
    }
    out.append(number, static_cast<std::size_t>(end - number));
    ++arg;
    format.remove_prefix(c.length);
  }
  if (arg != args.end()) bad_format("(too many arguments)");
}

}  // namespace quorlan
