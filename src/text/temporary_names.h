// The names of the temporary files in use, which an interrupted program
// must not leave behind: on SIGINT, SIGTERM or SIGHUP they are removed and
// the program ends as the signal would have ended it.
#pragma once

#include <string>

namespace quorlan {

// Installs the handlers; a signal the program was started ignoring (a
// job started in the background) stays ignored.
void remove_temporaries_on_signals();

// Remembers the name of a temporary file just made: a handle for
// forget_temporary(), or -1 when too many are remembered to hold one more.
int remember_temporary(const std::string& path);
// Once the file has its final name or is removed.
void forget_temporary(int handle);

}  // namespace quorlan
