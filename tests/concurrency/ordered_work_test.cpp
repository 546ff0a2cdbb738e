// Ordered work: taken back oldest first once done, each failure thrown at
// its own turn, work no worker has begun run by the taker, and nothing left
// running when it goes, on any number of workers, none included.
#include "concurrency/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "run_failure.h"

namespace quorlan {
namespace {

// Each test hands closures to an ordered_work over an executor and learns what ran through
// captured locals. Processor counts 1, 2 and 7 give no workers, two and seven, so the looped tests
// cover both inline and shared running.
constexpr std::size_t processor_counts[] = {1, 2, 7};
constexpr std::size_t works = 200;

TEST(OrderedWork, TakesBackEachWorkDoneInTheOrderItWasHandedIn) {
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    executor jobs{thread_budget(processors)};
    std::vector<std::size_t> made(works, 0);
    {
      ordered_work work(jobs);
      // Each work writes only its own slot, so no lock is needed; i + 1 tells a finished work 0
      // from the initial 0.
      for (std::size_t i = 0; i < works; ++i) work.post([&made, i] { made[i] = i + 1; });
      for (std::size_t i = 0; i < works; ++i) {
        work.take_oldest();
        // Done once taken back, whoever ran it.
        EXPECT_EQ(made[i], i + 1);
      }
      EXPECT_FALSE(work.oldest_done());
    }
    jobs.join();
  }
}

TEST(OrderedWork, ThrowsEachFailureWhenItsWorkIsTakenBackAndGoesOn) {
  constexpr std::size_t failing[] = {0, 3, works - 1};
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    executor jobs{thread_budget(processors)};
    ordered_work work(jobs);
    for (std::size_t i = 0; i < works; ++i) {
      work.post([i, &failing] {
        for (std::size_t bad : failing) {
          if (i == bad) throw grid_not_found(static_cast<std::int32_t>(i), 0, 7, 'A');
        }
      });
    }
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < works; ++i) {
      try {
        // A throw must still use up its work: if work 0 stayed at the front, the turn for i = 1
        // would catch id 0 and fail.
        work.take_oldest();
      } catch (const run_failure& caught) {
        EXPECT_EQ(caught.id, static_cast<std::int32_t>(i));
        failed.push_back(i);
      }
    }
    EXPECT_EQ(failed, std::vector<std::size_t>(std::begin(failing), std::end(failing)));
  }
}

TEST(OrderedWork, RunsWorkThatNoWorkerHasBegunOnTheThreadThatTakesItBack) {
  executor jobs{thread_budget(2)};
  std::atomic<std::size_t> busy = 0;
  std::atomic<bool> release = false;
  // Every worker is held by a lane of its own.
  lane& first = jobs.make_lane("first");
  // A lane runs its jobs one after another, so holding both workers takes two lanes.
  lane& second = jobs.make_lane("second");
  for (lane* each : {&first, &second}) {
    each->post([&] {
      ++busy;
      while (!release) {
      }
    });
  }
  // Until both jobs have begun, a free worker could take the work posted below. Calling wait()
  // here could run a spinning job on this thread, which would then never reach the release.
  while (busy < 2) {
  }
  ordered_work work(jobs);
  bool on_worker = true;
  work.post([&] { on_worker = executor::on_worker(); });
  work.take_oldest();
  EXPECT_FALSE(on_worker);
  // Must come before the waits, which cannot return while the jobs spin.
  release = true;
  first.wait();
  second.wait();
}

TEST(OrderedWork, RunsWorkAtOnceWithoutWorkers) {
  executor jobs{thread_budget(1)};
  ordered_work work(jobs);
  bool ran = false;
  work.post([&] { ran = true; });
  // Checked before take_oldest, so only post can have run it.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(work.oldest_done());
  work.take_oldest();
}

TEST(OrderedWork, GoesOnlyOnceEveryWorkHandedInIsDoneAndDropsTheirFailures) {
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    executor jobs{thread_budget(processors)};
    std::atomic<std::size_t> done = 0;
    {
      // The inner block destroys the ordered_work with nothing taken back, before the count is
      // read.
      ordered_work work(jobs);
      for (std::size_t i = 0; i < works; ++i) {
        work.post([&done, i] {
          // Counted before the throw, so the 29 failing works (0, 7, up to 196) still bring the
          // total to 200.
          ++done;
          if (i % 7 == 0) throw grid_not_found(40, 0, 7, 'A');
        });
      }
    }
    EXPECT_EQ(done, works);
    jobs.join();
  }
}

}  // namespace
}  // namespace quorlan
