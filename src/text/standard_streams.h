// The three standard descriptors held for what they stand for.
#pragma once

namespace quorlan {

// A standard stream that is closed would hand its descriptor to the next
// file opened, and what goes to standard output would land in that file:
// each one closed is taken by /dev/null, read-only, so that writing to it
// still fails.
void hold_standard_streams();

}  // namespace quorlan
