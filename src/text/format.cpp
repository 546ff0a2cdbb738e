#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

}  // namespace

char* write_exponential(char* out, double value, int width, int precision) {
  char* end = std::to_chars(out, out + max_conversion_chars, value, std::chars_format::scientific,
                            precision)
                  .ptr;
  if (std::isfinite(value)) end = widen_exponent(out, end);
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

constexpr bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

struct conversion {
  int width = 0;
  int precision = -1;
  char type = 0;
  std::size_t length = 0;  // characters of the format it takes, '%' included
};

// Reads "%[width][.precision][l]type" at the start of `spec`.
conversion parse_conversion(std::string_view spec) {
  conversion c;
  std::size_t i = 1;
  while (i < spec.size() && is_digit_char(spec[i])) c.width = c.width * 10 + (spec[i++] - '0');
  if (i < spec.size() && spec[i] == '.') {
    c.precision = 0;
    ++i;
    while (i < spec.size() && is_digit_char(spec[i]))
      c.precision = c.precision * 10 + (spec[i++] - '0');
  }
  if (i < spec.size() && spec[i] == 'l') ++i;
  if (i < spec.size()) c.type = spec[i++];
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
