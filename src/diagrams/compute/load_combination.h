// Load combinations as the user writes them: NAME=EXPR, EXPR a sum of
// FACTOR*CASE terms, e.g. "ULS1=1.35*1+1.5*2".
//
// - NAME is letters, digits, '_', '.' and '-' (not first);
// - a term is FACTOR*CASE: FACTOR an unsigned decimal number ("1.35",
//   ".5", "2", "1e-3"), CASE a load case label (letters, digits, '_' and
//   '.');
// - terms are joined by '+' or '-', and '-' negates the factor that
//   follows it; the first term may have a '-' too;
// - blanks may stand around '=', the operators, '*' and the terms;
// - a case may be named once in a combination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

struct combination_term {
  double factor = 0;
  std::string case_label;
};

struct load_combination {
  std::string name;
  std::vector<combination_term> terms;  // as written
};

// Reads "NAME=EXPR" into `combination`; the reason it is not one, or empty.
std::string parse_combination(std::string_view text, load_combination& combination);

// Reads a file's text, one combination a line; '#' starts a comment to the
// end of the line and blank lines are skipped. The reason, prefixed with
// "LINE: ", or empty.
std::string parse_combination_lines(std::string_view text,
                                    std::vector<load_combination>& combinations);

// The reason two combinations share a name, or one is named as a load
// case, or empty.
std::string check_combination_names(const std::vector<load_combination>& combinations,
                                    const std::vector<std::string>& case_labels);

}  // namespace quorlan
