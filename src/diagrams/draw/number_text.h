// Numbers as the page and the CSV table show them.
#pragma once

#include <string>

namespace quorlan {

// The shortest text that reads back as the same double (std::to_chars
// without a precision): "0.1", "-9.757019e-05", "inf", "-nan".
void append_shortest(std::string& out, double value);

// printf("%.5g"): the five significant digits beam_summary.out holds.
void append_short(std::string& out, double value);
std::string short_text(double value);

// printf("%.4e"): the page's tables, one form for every value of a column
// ("-1.0000e+05" beside "9.9999e+04"), to the summary's five digits.
void append_significant(std::string& out, double value);
std::string significant_text(double value);

}  // namespace quorlan
