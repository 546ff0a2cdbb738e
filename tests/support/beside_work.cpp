/*
 * Hands the work to the lane during construction, so it may start immediately.
 */
#include "support/beside_work.h"

#include <utility>

namespace quorlan::testing {

beside_work::beside_work(std::function<void()> work) : beside_(jobs_.make_lane("quorlan-test")) {
  beside_.post(std::move(work));
}

}  // namespace quorlan::testing
