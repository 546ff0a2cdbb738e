// JSON as the browser's debugging protocol sends it, read into a tree, and
// text quoted as a JSON string for the messages sent to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorlan::testing {

class json_value {
 public:
  using array = std::vector<json_value>;
  using object = std::map<std::string, json_value, std::less<>>;

  json_value() = default;  // null
  explicit json_value(bool value) : value_(value) {}
  explicit json_value(double value) : value_(value) {}
  explicit json_value(std::string value) : value_(std::move(value)) {}
  explicit json_value(array value) : value_(std::move(value)) {}
  explicit json_value(object value) : value_(std::move(value)) {}

  bool is_null() const { return std::holds_alternative<std::monostate>(value_); }
  bool is_string() const { return std::holds_alternative<std::string>(value_); }
  // Each throws std::runtime_error when the value is of another kind.
  bool as_bool() const;
  double as_number() const;
  const std::string& as_string() const;
  const array& as_array() const;
  const object& as_object() const;
  // The member `key` of an object; null when it has none or is no object.
  const json_value& operator[](std::string_view key) const;

 private:
  std::variant<std::monostate, bool, double, std::string, array, object> value_;
};

// Throws std::runtime_error, naming the place, for text that is not one JSON value.
json_value parse_json(std::string_view text);

// `text` (UTF-8) as a JSON string, quotes included.
std::string json_quote(std::string_view text);

}  // namespace quorlan::testing
