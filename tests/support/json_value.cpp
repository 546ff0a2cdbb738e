/*
 * Reads JSON text into json_value trees and quotes strings for writing. json_reader makes one pass
 * from left to right: next_value looks at the next character and hands over to the method for that
 * kind, and objects and arrays come back to next_value for their items. The methods share one
 * position, at_, and each leaves it just behind what it has read. Errors are thrown as
 * std::runtime_error, by the reader with an offset and by the typed accessors with the kind wanted
 * and the kind found.
 */
#include "support/json_value.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace quorlan::testing {

namespace {

// The names stand in the order of the variant's alternatives, because the index comes from
// value.index(). A kind added or moved there must be added or moved here.
const char* kind_name(std::size_t index) {
  static const char* const names[] = {"null",     "a boolean", "a number",
                                      "a string", "an array",  "an object"};
  return names[index];
}

// The first byte tells the length and each later byte carries six bits: 0xe9 becomes c3 a9, and
// 0x20ac becomes e2 82 ac.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

class json_reader {
 public:
  explicit json_reader(std::string_view text) : text_(text) {}

  json_value document() {
    json_value value = next_value();
    skip_blanks();
    // Blanks may follow the value but nothing else, so "1 2" is refused.
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
  }

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Skips blanks and returns the next character without taking it, so at_ then stands on that
  // character and a caller may step over it with ++at_. It is not for use inside strings, where
  // blanks count.
  char peek() {
    skip_blanks();
    if (at_ == text_.size()) fail("unexpected end");
    return text_[at_];
  }

  void expect(char wanted) {
    if (peek() != wanted) fail(std::string("'") + wanted + "' expected");
    ++at_;
  }

  void expect_word(std::string_view word) {
    // Near the end of the text substr returns a shorter piece, which then compares unequal, so
    // "tru" is refused without a length check.
    if (text_.substr(at_, word.size()) != word) fail("unknown word");
    at_ += word.size();
  }

  json_value next_value() {
    switch (peek()) {
      case '{':
        return json_value(next_object());
      case '[':
        return json_value(next_array());
      case '"':
        return json_value(next_string());
      case 't':
        expect_word("true");
        return json_value(true);
      case 'f':
        expect_word("false");
        return json_value(false);
      case 'n':
        expect_word("null");
        return json_value();
      default:
        // Any other first character lands here, so a stray one is reported by next_number as a
        // missing value.
        return json_value(next_number());
    }
  }

  // The items between `open` and `close`, separated by commas, each read by `item`.
  template <typename reader>
  void next_list(char open, char close, reader item) {
    expect(open);
    // The closing character is looked for right after the opening one, which allows an empty list.
    // After a comma an item must follow: in "[1,]" next_value meets the ']' and fails.
    if (peek() == close) {
      ++at_;
      return;
    }
    for (;;) {
      item();
      if (peek() == close) {
        ++at_;
        return;
      }
      expect(',');
    }
  }

  json_value::object next_object() {
    json_value::object members;
    next_list('{', '}', [&] {
      if (peek() != '"') fail("a member name expected");
      std::string key = next_string();
      expect(':');
      // When a name is repeated the last value wins.
      members.insert_or_assign(std::move(key), next_value());
    });
    return members;
  }

  json_value::array next_array() {
    json_value::array items;
    next_list('[', ']', [&] { items.push_back(next_value()); });
    return items;
  }

  double next_number() {
    double value = 0;
    // from_chars needs no terminating zero and ignores the locale, so a decimal point is read the
    // same everywhere. It takes no leading '+', and a number out of range is refused like one that
    // is missing.
    auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc()) fail("a value expected");
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

  std::uint32_t next_hex4() {
    std::uint32_t code = 0;
    auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    if (at_ + 4 > text_.size() || error != std::errc() || end != text_.data() + at_ + 4) {
      fail("four hex digits expected");
    }
    at_ += 4;
    return code;
  }

  std::uint32_t next_escaped_code() {
    std::uint32_t code = next_hex4();
    if (code < 0xd800 || code > 0xdbff) return code;
    // A character beyond the 16-bit range comes as two halves.
    if (text_.substr(at_, 2) != "\\u") fail("the second half of a surrogate pair expected");
    at_ += 2;
    std::uint32_t low = next_hex4();
    // Each half gives ten bits above 0x10000: for d83d and de00 this is 0x10000 + 0xf400 + 0x200 =
    // 0x1f600.
    return 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
  }

  // The caller must have seen the opening quote with peek, so that at_ stands on it. From there
  // characters are taken straight from text_, which keeps blanks as they are.
  std::string next_string() {
    std::string out;
    ++at_;  // the opening quote
    for (;;) {
      if (at_ >= text_.size()) fail("unterminated string");
      char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("unterminated string");
      char escaped = text_[at_++];
      switch (escaped) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          append_utf8(out, next_escaped_code());
          break;
        default:
          out += escaped;  // '"', '\\' and '/'
      }
    }
  }

  // A view only: the text must outlive the reader. parse_json meets this by using the reader
  // within a single call.
  std::string_view text_;
  std::size_t at_ = 0;
};

// Returns a reference into the variant, valid as long as the value holds that kind. `wanted`
// serves only the message and must be the index of `kind`, as the accessors below pass it.
template <typename kind>
const kind& held(const std::variant<std::monostate, bool, double, std::string, json_value::array,
                                    json_value::object>& value,
                 std::size_t wanted) {
  if (const kind* it = std::get_if<kind>(&value)) return *it;
  throw std::runtime_error(std::string("JSON: ") + kind_name(wanted) + " expected, not " +
                           kind_name(value.index()));
}

}  // namespace

bool json_value::as_bool() const { return held<bool>(value_, 1); }
double json_value::as_number() const { return held<double>(value_, 2); }
const std::string& json_value::as_string() const { return held<std::string>(value_, 3); }
const json_value::array& json_value::as_array() const { return held<array>(value_, 4); }
const json_value::object& json_value::as_object() const { return held<object>(value_, 5); }

const json_value& json_value::operator[](std::string_view key) const {
  // Stands in for a member that is not there. Being static it can be returned by reference, and
  // looking up a name in it gives itself again, so v["a"]["b"] works when "a" is missing;
  // as_number() on the result then throws "a number expected, not null".
  static const json_value none;
  const object* members = std::get_if<object>(&value_);
  if (members == nullptr) return none;
  auto found = members->find(key);
  return found == members->end() ? none : found->second;
}

json_value parse_json(std::string_view text) { return json_reader(text).document(); }

std::string json_quote(std::string_view text) {
  std::string out = "\"";
  // Quotes, backslashes and control characters are escaped and the rest is copied, so UTF-8 passes
  // through unchanged. The cast to unsigned char below matters: where char is signed, bytes from
  // 0x80 up are negative and would count as control characters.
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out += '"';
}

}  // namespace quorlan::testing
