// The last lines of a run's transcript.
#pragma once

#include "transcript.h"

namespace quorlan {

// Names the eight result files on the console.
void closing_listing(transcript& console);

}  // namespace quorlan
