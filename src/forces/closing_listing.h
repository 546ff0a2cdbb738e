// The last lines of a run's transcript.
#pragma once

#include "text/out_file.h"

namespace quorlan {

// Names the eight result files on the console.
void closing_listing(out_file& console);

}  // namespace quorlan
