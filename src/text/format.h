// Number writing with the output of glibc's printf family, except that an
// e conversion always has at least three exponent digits ("1.2346e+003"),
// the field width counting them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorlan {

// Enough room for any single conversion of this file ("%lf" of 1e308 is 316).
inline constexpr std::size_t max_conversion_chars = 400;

// printf("%*.*e", width, precision, value) with a three-digit exponent; returns the end.
char* write_exponential(char* out, double value, int width, int precision);
// write_exponential(out, value, 12, 4) of the double nearest to
// -digits * 10^scale when `negative`, else +digits * 10^scale, told from
// the digits alone; null where they cannot tell it: more than 15 digits, a
// decimal exponent beyond 300 either way, or digits halfway between two
// results, which only the double's own rounding settles.
char* write_result_exponential(char* out, bool negative, std::uint64_t digits, long long scale);
// printf("%.*f", precision, value); returns the end.
char* write_fixed(char* out, double value, int precision);
// printf("%ld", value); returns the end.
char* write_integer(char* out, std::int64_t value);

// One argument of print(): an integer, a real or a text.
class format_arg {
 public:
  enum class kind { integer, real, text };
  format_arg(std::int32_t value) : kind_(kind::integer), integer_(value) {}
  format_arg(double value) : kind_(kind::real), real_(value) {}
  format_arg(std::string_view value) : kind_(kind::text), text_(value) {}
  format_arg(const std::string& value) : format_arg(std::string_view(value)) {}
  format_arg(const char* value) : format_arg(std::string_view(value)) {}

  kind type() const { return kind_; }
  std::int32_t integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  kind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0;
  std::string_view text_;
};

// Appends the printf-style `format` with `args` to `out`. Understands the
// conversions the program's formats use: "%d", "%ld", "%s", "%lf" and
// "%W.Pe"; a conversion that does not fit its argument is a programming error
// and aborts.
void print(std::string& out, std::string_view format, std::initializer_list<format_arg> args);

}  // namespace quorlan
