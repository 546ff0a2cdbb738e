// How a result file lays out its lines: ids written as "%ld" and reals as
// "%W.Pe" (three exponent digits), each field behind a separator of its
// own, then a tail and the line feed. The writers put every field in its
// place from the layout, and the readers find it there again from the same
// layout; a line laid out otherwise (edited by hand) is read field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "text/exact_scaling.h"
#include "text/format.h"
#include "text/scan.h"

namespace quorlan {

template <std::size_t Ids, std::size_t Reals>
struct line_layout {
  static constexpr std::size_t ids = Ids;
  static constexpr std::size_t reals = Reals;

  // What comes before each field, the ids first, then the reals.
  std::array<std::string_view, Ids + Reals> before;
  // What follows the last field, before the line feed.
  std::string_view tail;
  int real_width;
  int real_precision;

  // Whether every real fills its width whatever its sign, as "%12.4e" does
  // ("-1.2345e-308"), so that the reals of a line stand at fixed places.
  constexpr bool reals_at_fixed_places() const { return real_width == real_precision + 8; }
  // The widest real: a sign, a digit, a point, the precision and "e+308".
  constexpr std::size_t widest_real() const {
    std::size_t widest = static_cast<std::size_t>(real_precision) + 8;
    return static_cast<std::size_t>(real_width) > widest ? static_cast<std::size_t>(real_width)
                                                         : widest;
  }
  // The longest line, its line feed included ("-2147483648" is the widest id).
  constexpr std::size_t longest_line() const {
    std::size_t length = tail.size() + 1 + Ids * 11 + Reals * widest_real();
    for (std::string_view text : before) length += text.size();
    return length;
  }
  // Where real i starts, counted from the end of the last id, when the
  // reals stand at fixed places.
  constexpr std::size_t real_offset(std::size_t i) const {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < i; ++k) {
      offset += before[Ids + k].size() + static_cast<std::size_t>(real_width);
    }
    return offset + before[Ids + i].size();
  }
  // The length of a line after its last id, the line feed left out.
  constexpr std::size_t length_after_ids() const {
    return real_offset(Reals - 1) + static_cast<std::size_t>(real_width) + tail.size();
  }
};

namespace layout_detail {

inline char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A real of "%W.Pe" at `field`, laid out as " 6.2198e+001" or
// "-6.2198e+001", read with one exact scaling of its digits, which rounds as
// strtod does; false for any other text and for exponents whose power of
// ten is not an exact double.
constexpr unsigned power_of_ten(int exponent) {
  return exponent == 0 ? 1 : 10 * power_of_ten(exponent - 1);
}

template <int Precision>
bool read_fixed_real(const char* field, double& value) {
  static_assert(Precision <= 8, "the digits fit an unsigned");
  constexpr int exponent_at = 3 + Precision;
  auto digit = [&](int at) { return static_cast<unsigned>(field[at] - '0'); };
  // Each digit weighed by its place, all of them checked before one branch.
  return [&]<int... F>(std::integer_sequence<int, F...>) {
    if ((field[0] != ' ' && field[0] != '-') || field[2] != '.' || field[exponent_at] != 'e' ||
        (field[exponent_at + 1] != '+' && field[exponent_at + 1] != '-') || digit(1) > 9 ||
        ((digit(3 + F) > 9) || ...) || digit(exponent_at + 2) > 9 || digit(exponent_at + 3) > 9 ||
        digit(exponent_at + 4) > 9) {
      return false;
    }
    unsigned mantissa = digit(1) * power_of_ten(Precision) +
                        ((digit(3 + F) * power_of_ten(Precision - 1 - F)) + ...);
    int exponent = static_cast<int>(digit(exponent_at + 2) * 100 + digit(exponent_at + 3) * 10 +
                                    digit(exponent_at + 4));
    double magnitude = 0;
    if (!scale_by_power_of_ten(mantissa,
                               (field[exponent_at + 1] == '-' ? -exponent : exponent) - Precision,
                               magnitude)) {
      return false;
    }
    value = field[0] == '-' ? -magnitude : magnitude;
    return true;
  }
  (std::make_integer_sequence<int, Precision>{});
}

}  // namespace layout_detail

// Puts a line of Layout at `out` and returns its end: the ids, and each
// real as put_real(out, i) puts it (its text, returning the end).
template <const auto& Layout, class PutReal>
char* put_line(char* out, const std::array<std::int32_t, Layout.ids>& ids, PutReal&& put_real) {
  using layout_detail::put_text;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((out = write_integer(put_text(out, Layout.before[I]), ids[I])), ...);
  }
  (std::make_index_sequence<Layout.ids>{});
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    ((out = put_real(put_text(out, Layout.before[Layout.ids + R]), R)), ...);
  }
  (std::make_index_sequence<Layout.reals>{});
  out = put_text(out, Layout.tail);
  *out++ = '\n';
  return out;
}

// Reads the reals of a line from `rest`, what follows its last id, when it
// is laid out exactly as Layout: this costs half of reading them field by
// field. False for any other text.
template <const auto& Layout>
bool read_reals_at_fixed_places(std::string_view rest, std::array<double, Layout.reals>& reals) {
  static_assert(Layout.reals_at_fixed_places());
  if (rest.size() != Layout.length_after_ids()) return false;
  bool read = true;
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    ((read = read &&
             rest.substr(Layout.real_offset(R) - Layout.before[Layout.ids + R].size(),
                         Layout.before[Layout.ids + R].size()) == Layout.before[Layout.ids + R] &&
             layout_detail::read_fixed_real<Layout.real_precision>(
                 rest.data() + Layout.real_offset(R), reals[R])),
     ...);
  }
  (std::make_index_sequence<Layout.reals>{});
  return read && rest.substr(rest.size() - Layout.tail.size()) == Layout.tail;
}

// The fields of a line read one after the other, as any text is read:
// numbers as the rest of quorlan reads them ("1.1250e+002", "inf", "-nan"),
// each to be followed by white space or the line's end.
class field_reader {
 public:
  explicit field_reader(std::string_view text) : in_(text) {}

  bool integer(std::int32_t& value) {
    return scan_integer(in_, value) == scan_result::assigned && separated();
  }
  bool real(double& value);
  // Whether the text after the last field read begins with `text`.
  bool followed_by(std::string_view text) const { return in_.rest().starts_with(text); }
  std::string_view rest() const { return in_.rest(); }
  // Nothing but white space is left.
  bool at_end();

 private:
  bool separated() const { return in_.peek() == end_of_input || is_scan_space(in_.peek()); }

  line_cursor in_;
};

// Reads every field of a line of Layout field by field.
template <const auto& Layout>
bool read_line_by_field(std::string_view text, std::array<std::int32_t, Layout.ids>& ids,
                        std::array<double, Layout.reals>& reals) {
  field_reader fields(text);
  for (std::int32_t& id : ids) {
    if (!fields.integer(id)) return false;
  }
  for (double& real : reals) {
    if (!fields.real(real)) return false;
  }
  return fields.at_end();
}

}  // namespace quorlan
