// The load cases a listing names above its force sections. A line names one
// when, after its trailing blanks, it ends with the word SUBCASE or the
// words LOAD and CASE with blanks between, one or more blanks and an integer
// (digits only), the word standing at the line's start or after a blank: "     LOAD CASE 3" and
// "... PAGE 12   SUBCASE 3" name case 3; "* * * END OF SUBCASE 1 * * *"
// and "LOAD CASE 1 (CONTINUED)" name none. Blanks are spaces, tabs and a
// carriage return; the case is matched in capitals, as listings print it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

// The integer as the line prints it ("3", "03"), when the line names a case.
std::optional<std::string_view> named_load_case(std::string_view line);

// A case as named in the listing: its label and the line (from 1) that named it.
struct named_case {
  std::string label;
  std::uint64_t line = 0;
};

// Follows the lines before each force section: the section's case is the
// last one named before its title.
class load_case_tracker {
 public:
  // Takes every line of the listing, in order. A line may both name a case
  // and be a force title: the case is then that of its own section.
  void see(std::string_view line, std::uint64_t line_number);
  // The case of the rows after the last force title seen; empty when none
  // was named before it.
  const std::optional<named_case>& section_case() const { return section_case_; }
  // Whether the first force title was met with a case named before it: the
  // listing then names its cases.
  bool names_cases() const { return names_cases_; }

 private:
  std::optional<named_case> last_named_;
  std::optional<named_case> section_case_;
  bool titles_seen_ = false;
  bool names_cases_ = false;
};

}  // namespace quorlan
