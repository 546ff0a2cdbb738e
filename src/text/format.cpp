#include "text/format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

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

char* write_exponent_digits(char* out, int exponent) {
  *out++ = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  out[0] = static_cast<char>('0' + magnitude / 100);
  out[1] = static_cast<char>('0' + magnitude / 10 % 10);
  out[2] = static_cast<char>('0' + magnitude % 10);
  return out + 3;
}

char* fast_exponential(char* out, double value, int precision) {
  if (precision > fast_precision_limit || !std::isnormal(value)) return nullptr;
  constexpr std::uint64_t integer_powers[] = {1, 10, 100, 1000, 10000, 100000};
  const std::uint64_t lower = integer_powers[precision];
  const std::uint64_t upper = lower * 10;
  double magnitude = std::fabs(value);
  int binary_exponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
  // floor(binary_exponent * log10(2)): the decimal exponent, or one less.
  int exponent = (binary_exponent * 78913) >> 18;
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
    auto digits = static_cast<std::uint64_t>(scaled);
    double fraction = scaled - static_cast<double>(digits);
    if (std::fabs(fraction - 0.5) < 1e-9) return nullptr;
    if (fraction > 0.5) ++digits;
    if (digits == upper) {
      digits = lower;
      ++exponent;
    }
    if (value < 0) *out++ = '-';
    char* point = out + 1;
    char* last = point + precision;
    for (char* p = last; p > point; --p, digits /= 10) *p = static_cast<char>('0' + digits % 10);
    *out = static_cast<char>('0' + digits);
    *point = '.';
    out = precision > 0 ? last + 1 : point;
    *out++ = 'e';
    return write_exponent_digits(out, exponent);
  }
  return nullptr;
}

}  // namespace

char* write_exponential(char* out, double value, int width, int precision) {
  char* end = fast_exponential(out, value, precision);
  if (end == nullptr) {
    end = std::to_chars(out, out + max_conversion_chars, value, std::chars_format::scientific,
                        precision)
              .ptr;
    if (std::isfinite(value)) end = widen_exponent(out, end);
  }
  return pad_left(out, end, width);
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
