// The two ends of a beam element: its force rows, its lines in
// beam_summary.out and its two files come in end-A and end-B forms.
#pragma once

#include <cstdint>

namespace quorlan {

enum class element_end : std::uint8_t { a, b };

}  // namespace quorlan
