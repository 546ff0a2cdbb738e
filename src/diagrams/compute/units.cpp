/*
 * Splits the units text into two names and builds the labels that show them. The result is written
 * only when both names pass, and an empty force name later means that no unit is shown.
 */
#include "diagrams/compute/units.h"

#include <algorithm>

#include "results/force_lines.h"

namespace quorlan {

namespace {

// The cast matters where char is signed: bytes of UTF-8 letters would be negative and count as
// control characters.
bool is_unit(std::string_view word) {
  return !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
    return c == ',' || c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

}  // namespace

std::string parse_units(std::string_view text, unit_names& units) {
  std::size_t comma = text.find(',');
  std::string_view force = text.substr(0, comma);
  // A missing comma leaves the length empty, and a second one stays in it ("m,s" from "kN,m,s"),
  // so is_unit refuses both.
  std::string_view length = comma == std::string_view::npos ? "" : text.substr(comma + 1);
  if (!is_unit(force) || !is_unit(length)) {
    return "bad units '" + std::string(text) + "': FORCE,LENGTH expected, such as kN,m";
  }
  units = {std::string(force), std::string(length)};
  return {};
}

std::string unit_of_force(const unit_names& units, std::size_t force) {
  if (units.force.empty()) return {};
  bool moment = force == bm1 || force == bm2;
  return moment ? units.force + "·" + units.length : units.force;
}

std::string with_unit(std::string_view name, const std::string& unit) {
  std::string text(name);
  if (!unit.empty()) text += " (" + unit + ")";
  return text;
}

}  // namespace quorlan
