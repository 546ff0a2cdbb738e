// Background jobs: their order, and a failure carried to the thread that waits.
#include "concurrency/task_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "run_failure.h"

namespace quorlan {
namespace {

TEST(TaskThread, RunsJobsInOrderAndCarriesTheFirstFailureToWait) {
  for (bool own_thread : {true, false}) {
    SCOPED_TRACE(own_thread ? "own thread" : "no thread");
    task_thread jobs("quorlan-test", own_thread);
    std::vector<int> ran;
    for (int i = 0; i < 100; ++i) {
      jobs.post([&ran, i] {
        ran.push_back(i);
        if (i == 40) throw grid_not_found(40, 0, 7, 'A');
        if (i == 60) throw grid_not_found(60, 0, 7, 'A');
      });
    }
    try {
      jobs.wait();
      ADD_FAILURE() << "the failure was lost";
    } catch (const run_failure& failure) {
      EXPECT_EQ(failure.id, 40);  // the first, in posting order
    }
    // Later jobs still ran, in order.
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    // A failure is handed on once.
    EXPECT_FALSE(jobs.failed());
    jobs.post([&ran] { ran.push_back(100); });
    jobs.wait();
    EXPECT_EQ(ran.size(), 101u);
  }
}

TEST(TaskThread, RunsItsJobsOnAThreadNamedForThem) {
  task_thread jobs("quorlan-commit");
  std::string name(16, '\0');
  jobs.post([&name] { ::pthread_getname_np(::pthread_self(), name.data(), name.size()); });
  jobs.wait();
  EXPECT_EQ(name.c_str(), std::string("quorlan-commit"));
}

TEST(TaskThread, FinishesWhatWasPostedWhenItGoes) {
  int ran = 0;
  {
    task_thread jobs("quorlan-test");
    for (int i = 0; i < 50; ++i) jobs.post([&ran] { ++ran; });
  }
  EXPECT_EQ(ran, 50);
}

}  // namespace
}  // namespace quorlan
