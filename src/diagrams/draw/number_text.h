// Numbers as the page and the CSV table show them.
#pragma once

#include <string>

namespace quorlan {

// printf("%.17g"): every double read back as the same double.
void append_full_precision(std::string& out, double value);

// printf("%.5g"): the five significant digits beam_summary.out holds.
void append_short(std::string& out, double value);
std::string short_text(double value);

}  // namespace quorlan
