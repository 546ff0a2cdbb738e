// A file without a name in TMPDIR (else /tmp), for bytes held until they
// can go where they belong; it is gone when closed, however the program ends.
#pragma once

#include <string>

namespace quorlan {

// Its descriptor, open to read and write, or -1 with errno set.
int unnamed_temporary_file();

// The folder it is made in: TMPDIR, else /tmp.
std::string temporary_folder();

}  // namespace quorlan
