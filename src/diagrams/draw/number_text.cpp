/*
 * Formats doubles with std::to_chars, which ignores the locale, into a stack buffer and appends
 * the characters written; there is no terminating zero, so the returned end pointer sets the
 * length.
 */
#include "diagrams/draw/number_text.h"

#include <charconv>

namespace quorlan {

namespace {

// std::to_chars with a precision writes what printf's %g writes.
void append_general(std::string& out, double value, int precision) {
  char text[64];
  auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
  out.append(text, written.ptr);
}

}  // namespace

void append_shortest(std::string& out, double value) {
  char text[64];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void append_significant(std::string& out, double value) {
  char text[64];
  // Four digits after the point make five significant ones: 12345.67 gives "1.2346e+04".
  auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 4);
  out.append(text, written.ptr);
}

std::string significant_text(double value) {
  std::string text;
  append_significant(text, value);
  return text;
}

// 1234.5 stays "1234.5", while 123456 becomes "1.2346e+05".
void append_short(std::string& out, double value) { append_general(out, value, 5); }

std::string short_text(double value) {
  std::string text;
  append_short(text, value);
  return text;
}

}  // namespace quorlan
