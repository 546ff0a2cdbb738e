// The one loop that writes a whole piece of text to a descriptor, for every
// file both programs write.
#pragma once

#include <cstddef>

namespace quorlan {

// Writes all of [data, data + size) to `fd`, again after a write cut short
// or interrupted: 0, or the errno of the failure.
int write_all(int fd, const char* data, std::size_t size);

// Copies what `from` holds, from its position to its end, into `to`: 0, or
// the errno of the failure.
int copy_to_end(int from, int to);

}  // namespace quorlan
