// The units the page names, from --units=FORCE,LENGTH: moments in
// FORCE·LENGTH, shears in FORCE, coordinates in LENGTH. Without them no unit
// is claimed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlan {

struct unit_names {
  std::string force;  // empty: no units given
  std::string length;
};

// Reads "FORCE,LENGTH" (each a word without blanks or commas, such as "kN"
// and "m"); the reason it is not that, or empty.
std::string parse_units(std::string_view text, unit_names& units);

// The unit of a summary force (BM1 and BM2 are moments, shear1 and shear2
// forces), or empty without units.
std::string unit_of_force(const unit_names& units, std::size_t force);

// "BM1 (kN·m)", or "BM1" without units.
std::string with_unit(std::string_view name, const std::string& unit);

}  // namespace quorlan
