// The names of the temporary files in use, which an interrupted program
// must not leave behind: on SIGINT, SIGTERM or SIGHUP they are removed and
// the program ends as the signal would have ended it.
#pragma once

#include <string>

namespace quorlan {

// Installs the handlers; a signal the program was started ignoring (a
// job started in the background) stays ignored.
void remove_temporaries_on_signals();

// mkostemp() of `name` (a template ending in XXXXXX, made the file's
// name), the name remembered with the signals held back in this thread,
// so that no moment of the file's life is left uncovered there. The file's
// descriptor, or -1 with errno set; `handle` is for forget_temporary() (-1
// when too many are remembered to hold one more).
int make_remembered_temporary(std::string& name, int flags, int& handle);
// Once the file has its final name or is removed.
void forget_temporary(int handle);

}  // namespace quorlan
