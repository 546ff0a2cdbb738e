// The progress mark: waiters go on once the count they wait for is
// reached, or once the work stops short of it, whoever waits first.
#include "concurrency/progress_mark.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {
namespace {

TEST(ProgressMark, CountsWhatIsDoneAndAnswersAtOnceForWhatIsReached) {
  progress_mark mark;
  EXPECT_EQ(mark.reached(), 0u);
  EXPECT_EQ(mark.wait_until(0), 0u);
  for (int i = 0; i < 3; ++i) mark.advance();
  EXPECT_EQ(mark.reached(), 3u);
  EXPECT_EQ(mark.wait_until(2), 3u);
  mark.stop();
  EXPECT_EQ(mark.wait_until(10), 3u);
}

// Waiters on lanes wait for different counts while this thread does the
// work, which goes no further until the waiter of the count reached has
// gone on: each must be woken at its own count, whichever began to wait first.
TEST(ProgressMark, WakesEveryWaiterAtItsOwnCount) {
  const std::vector<std::size_t> counts = {7, 3, 500, 1};
  executor jobs(thread_budget(6));
  progress_mark mark;
  std::vector<std::size_t> seen(counts.size(), 0);
  std::vector<lane*> waiters;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    waiters.push_back(&jobs.make_lane("waiter"));
    waiters[i]->post([&, i] { seen[i] = mark.wait_until(counts[i]); });
  }
  for (std::size_t i : {3, 1, 0, 2}) {
    while (mark.reached() < counts[i]) mark.advance();
    waiters[i]->wait();
    EXPECT_EQ(seen[i], counts[i]);
  }
  jobs.join();
}

TEST(ProgressMark, LetsWaitersGoWhenTheWorkStopsShort) {
  executor jobs(thread_budget(3));
  progress_mark mark;
  std::size_t seen = 0;
  lane& waiter = jobs.make_lane("waiter");
  waiter.post([&] { seen = mark.wait_until(100); });
  for (int i = 0; i < 40; ++i) mark.advance();
  mark.stop();
  waiter.wait();
  EXPECT_EQ(seen, 40u);
  jobs.join();
}

}  // namespace
}  // namespace quorlan
