// How a result file lays out its lines: ids written as "%ld" and reals as
// "%W.Pe" (three exponent digits), each field behind a separator of its
// own, then a tail and the line feed. The writers put every field in its
// place from the layout, and the readers find it there again from the same
// layout; a line laid out otherwise (edited by hand) is read field by field.
#pragma once

#include <array>
#include <bit>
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

// What each byte of a line laid out as Layout may be, after its ids: a
// character of the layout, a digit of a real, or either of a real's two
// signs ("-" or a blank before its digits, "+" or "-" in its exponent).
struct byte_rules {
  char either = '0';
  char or_else = '0';
  bool digit = false;
};

template <const auto& Layout>
constexpr std::array<byte_rules, Layout.length_after_ids()> rules_after_ids() {
  std::array<byte_rules, Layout.length_after_ids()> rules{};
  std::size_t at = 0;
  auto text = [&](std::string_view fixed) {
    for (char c : fixed) rules[at++] = {c, c, false};
  };
  auto digits = [&](int count) {
    for (int i = 0; i < count; ++i) rules[at++] = {'0', '0', true};
  };
  for (std::size_t r = 0; r < Layout.reals; ++r) {
    text(Layout.before[Layout.ids + r]);
    rules[at++] = {' ', '-', false};
    digits(1);
    text(".");
    digits(Layout.real_precision);
    text("e");
    rules[at++] = {'+', '-', false};
    digits(3);
  }
  text(Layout.tail);
  return rules;
}

// Sixteen bytes of a line, checked against their rules all at once.
using byte_chunk = unsigned char __attribute__((vector_size(16)));
inline constexpr std::size_t chunk_bytes = sizeof(byte_chunk);

// The rules of a line after its ids in chunks, the last one ending with the
// line (and so overlapping the one before it).
template <std::size_t Length>
struct chunk_rules {
  static_assert(Length >= chunk_bytes);
  static constexpr std::size_t count = (Length + chunk_bytes - 1) / chunk_bytes;
  static constexpr std::size_t start(std::size_t k) {
    return k + 1 < count ? k * chunk_bytes : Length - chunk_bytes;
  }
  using bytes = std::array<unsigned char, chunk_bytes>;
  std::array<bytes, count> either{}, or_else{}, digit{};
};

template <const auto& Layout>
constexpr chunk_rules<Layout.length_after_ids()> chunked_rules() {
  constexpr auto rules = rules_after_ids<Layout>();
  chunk_rules<Layout.length_after_ids()> chunks;
  for (std::size_t k = 0; k < chunks.count; ++k) {
    for (std::size_t i = 0; i < chunk_bytes; ++i) {
      const byte_rules& rule = rules[chunks.start(k) + i];
      chunks.either[k][i] = static_cast<unsigned char>(rule.either);
      chunks.or_else[k][i] = static_cast<unsigned char>(rule.or_else);
      chunks.digit[k][i] = rule.digit ? 0xff : 0;
    }
  }
  return chunks;
}

inline byte_chunk load_chunk(const void* from) {
  byte_chunk chunk;
  std::memcpy(&chunk, from, sizeof chunk);
  return chunk;
}

// Whether the text after a line's ids, of the layout's length, keeps every
// rule of Layout: a few wide comparisons, and no branch for each byte.
template <const auto& Layout>
[[gnu::always_inline]] inline bool keeps_layout(const char* rest) {
  static constexpr auto rules = chunked_rules<Layout>();
  byte_chunk broken{};
  for (std::size_t k = 0; k < rules.count; ++k) {
    const byte_chunk bytes = load_chunk(rest + rules.start(k));
    const auto digit =
        static_cast<byte_chunk>(bytes - '0' <= 9) & load_chunk(rules.digit[k].data());
    broken |= ~(static_cast<byte_chunk>(bytes == load_chunk(rules.either[k].data())) |
                static_cast<byte_chunk>(bytes == load_chunk(rules.or_else[k].data())) | digit);
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &broken, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// 10^scale for the scales whose power of ten is an exact double, -22 to
// 22, as a factor and a divisor of which one is 1: a real is then its
// digits times the one and divided by the other, rounded once either way,
// with no branch on the scale's sign.
struct exact_scale {
  double factor = 1;
  double divisor = 1;
};
inline constexpr int scales = 2 * largest_exact_power_of_ten + 1;
inline constexpr std::array<exact_scale, scales> exact_scales = [] {
  std::array<exact_scale, scales> table;
  table.fill({1, 1});
  double power = 1;
  for (int i = 0; i <= largest_exact_power_of_ten; ++i, power *= 10) {
    table[static_cast<std::size_t>(largest_exact_power_of_ten + i)].factor = power;
    table[static_cast<std::size_t>(largest_exact_power_of_ten - i)].divisor = power;
  }
  return table;
}();

// The value of a real of "%W.Pe" at `field` whose characters keep the
// layout's rules, by one exact scaling of its digits, which rounds as
// strtod does; `exact` becomes false when its power of ten is not an exact
// double. Inlined, so that the divisions of a line's reals overlap.
template <int Precision>
[[gnu::always_inline]] inline double fixed_real(const char* field, bool& exact) {
  static_assert(Precision <= 8, "the digits fit an unsigned");
  constexpr int exponent_at = 3 + Precision;
  auto digit = [&](int at) { return static_cast<unsigned>(field[at] - '0'); };
  unsigned mantissa = digit(1);
  for (int i = 0; i < Precision; ++i) mantissa = mantissa * 10 + digit(3 + i);
  const int exponent = static_cast<int>(digit(exponent_at + 2) * 100 + digit(exponent_at + 3) * 10 +
                                        digit(exponent_at + 4));
  const int scale = (field[exponent_at + 1] == '-' ? -exponent : exponent) - Precision;
  const auto index = static_cast<unsigned>(scale + largest_exact_power_of_ten);
  exact &= index < exact_scales.size();
  const exact_scale& by = exact_scales[index < exact_scales.size() ? index : 0];
  // The sign goes on the digits before the scaling, which keeps it exactly.
  const double digits = std::bit_cast<double>(std::bit_cast<std::uint64_t>(double(mantissa)) |
                                              std::uint64_t{field[0] == '-'} << 63);
  return digits * by.factor / by.divisor;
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
// is laid out exactly as Layout: this costs a small share of reading them
// field by field. Each real i goes to put(std::integral_constant<i>, value),
// straight where its reader wants it. False for any other text, when some
// reals may have been put.
template <const auto& Layout, class Put>
bool put_reals_at_fixed_places(std::string_view rest, Put&& put) {
  static_assert(Layout.reals_at_fixed_places());
  if (rest.size() != Layout.length_after_ids() || !layout_detail::keeps_layout<Layout>(rest.data()))
    return false;
  bool exact = true;
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    (put(std::integral_constant<std::size_t, R>{}, layout_detail::fixed_real<Layout.real_precision>(
                                                       rest.data() + Layout.real_offset(R), exact)),
     ...);
  }
  (std::make_index_sequence<Layout.reals>{});
  return exact;
}

template <const auto& Layout>
bool read_reals_at_fixed_places(std::string_view rest, std::array<double, Layout.reals>& reals) {
  return put_reals_at_fixed_places<Layout>(rest,
                                           [&](auto real, double value) { reals[real] = value; });
}

// The fields of a line read one after the other, as any text is read:
// numbers as the rest of quorlan reads them ("1.1250e+002", "inf", "-nan"),
// each to be followed by white space or the line's end.
class field_reader {
 public:
  explicit field_reader(std::string_view text) : in_(text) {}

  // An id in 32 bits, as quorlan writes them: a longer one, which would read
  // as the largest, is not taken.
  bool integer(std::int32_t& value);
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
