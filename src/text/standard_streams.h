// The three standard descriptors held for what they stand for, and the
// descriptors the program was given.
#pragma once

namespace quorlan {

// A standard stream that is closed would hand its descriptor to the next
// file opened, and what goes to standard output would land in that file:
// each one closed is taken by /dev/null, read-only, so that writing to it
// still fails.
void hold_standard_streams();

// Whether the program was started with `fd` open (or hold_standard_streams()
// was never called): /dev/fd/N names a descriptor given to the program,
// never one of the files the program opened itself.
bool given_at_start(int fd);

}  // namespace quorlan
