// The executor: lanes keep their order, parts all run, and every failure
// reaches the thread that waits, on any number of workers, none included.
#include "concurrency/executor.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "run_failure.h"

namespace quorlan {
namespace {

// The tests give an executor work through lanes or as numbered parts, then look at the results
// once a wait or a join has returned. They repeat this for 1, 2 and 7 processors; with 1 there are
// no workers, and the waiting thread has to run the jobs itself. Jobs write to plain vectors and
// counters without a lock, which holds because a lane runs its jobs one at a time and parallel
// work touches only its own element. Failures are kept as exception pointers and rethrown to find
// out which one arrived.
constexpr std::size_t processor_counts[] = {1, 2, 7};

// The threads of this process now.
std::size_t threads_now() {
  // The kernel keeps one entry here for each thread, the caller included, so the tests compare
  // counts before and after and do not rely on the number itself.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& each : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// The threads once those started have come and those joined have left: the
// workers start one another after the executor is made, and a thread's exit
// wakes its joiner a moment before the thread leaves /proc.
std::size_t threads_settled(std::size_t expected) {
  std::size_t count = threads_now();
  for (int tries = 0; count != expected && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = threads_now();
  }
  return count;
}

// What each kind of failure is, once caught.
struct failure_kind {
  const char* name;
  void (*raise)();
  bool (*is_it)(std::exception_ptr);
};

// A failure with another id gives false, so a test in which two jobs fail notices when the wrong
// one arrives. Rethrowing needs a pointer that is not null, which the callers assert first.
bool is_grid_40(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const run_failure& caught) {
    return caught.id == 40;
  } catch (...) {
  }
  return false;
}

bool is_bad_alloc(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
  }
  return false;
}

// The second failure a test plants is a run_failure with another number. It is told from the first
// kind by its id and from bad_alloc by its type.
const failure_kind failure_kinds[] = {
    {"run_failure", [] { throw grid_not_found(40, 0, 7, 'A'); }, is_grid_40},
    {"bad_alloc", [] { throw std::bad_alloc(); }, is_bad_alloc},
};

// The failure `wait` throws, or null.
template <class Wait>
std::exception_ptr thrown_by(Wait wait) {
  try {
    wait();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Runs `body` on an executor of each processor count, then joins it.
template <class Body>
void on_each_executor(Body body) {
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    executor jobs{thread_budget(processors)};
    body(jobs);
    // A body may already have joined the executor, as FinishesWhatWasPostedWhenJoined does, so a
    // second join has to do nothing.
    jobs.join();
  }
}

TEST(Executor, HasAWorkerForEachProcessorAndNoneOnOne) {
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    std::size_t before = threads_now();
    executor jobs{thread_budget(processors)};
    std::size_t workers = processors == 1 ? 0 : processors;
    EXPECT_EQ(jobs.threads(), workers + 1);
    EXPECT_EQ(threads_settled(before + workers), before + workers);
    EXPECT_EQ(jobs.has_workers(), processors > 1);
    jobs.join();
    EXPECT_EQ(threads_settled(before), before);
  }
}

TEST(Executor, RunsALanesJobsInOrderAndCarriesTheFirstFailureToWait) {
  for (std::size_t processors : processor_counts) {
    for (const failure_kind& kind : failure_kinds) {
      SCOPED_TRACE(std::to_string(processors) + " processors, " + kind.name);
      executor jobs{thread_budget(processors)};
      lane& in_order = jobs.make_lane("quorlan-test");
      std::vector<int> ran;
      for (int i = 0; i < 100; ++i) {
        // The number is captured by value because the loop moves on before the job runs. The
        // vector and the kind are references and must outlive the wait.
        in_order.post([&ran, &kind, i] {
          ran.push_back(i);
          // The number is recorded before the throw, so jobs 40 and 60 are also among the 100 that
          // ran.
          if (i == 40) kind.raise();
          if (i == 60) throw grid_not_found(60, 0, 7, 'A');
        });
      }
      std::exception_ptr failure = thrown_by([&] { in_order.wait(); });
      ASSERT_NE(failure, nullptr) << "the failure was lost";
      EXPECT_TRUE(kind.is_it(failure));  // the first, in posting order
      // Later jobs still ran, in order.
      ASSERT_EQ(ran.size(), 100u);
      for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
      // A failure is handed on once.
      EXPECT_FALSE(in_order.failed());
      // The lane stays usable after a failure, and this second wait has nothing to throw.
      in_order.post([&ran] { ran.push_back(100); });
      in_order.wait();
      EXPECT_EQ(ran.size(), 101u);
      jobs.join();
    }
  }
}

TEST(Executor, RunsALanesJobsOnAThreadNamedForThem) {
  executor jobs{thread_budget(2)};
  lane& commits = jobs.make_lane("quorlan-commit");
  // Linux limits a thread name to 16 bytes with its closing null, and "quorlan-commit" takes 14
  // and the null.
  std::string name(16, '\0');
  std::atomic<bool> named = false;
  commits.post([&] {
    ::pthread_getname_np(::pthread_self(), name.data(), name.size());
    // The flag is atomic and set after the name is written, so the loop below cannot end before
    // the name is visible to this thread.
    named = true;
  });
  // Not wait(), which would run the job on this thread if no worker had begun it.
  while (!named) std::this_thread::yield();
  commits.wait();
  // Going through c_str() stops at the first null; the whole string would keep its padding and
  // never be equal.
  EXPECT_EQ(name.c_str(), std::string("quorlan-commit"));
  jobs.join();
}

TEST(Executor, FinishesWhatWasPostedWhenJoined) {
  on_each_executor([](executor& jobs) {
    int ran = 0;
    lane& some = jobs.make_lane("quorlan-test");
    for (int i = 0; i < 50; ++i) some.post([&ran] { ++ran; });
    // There is no wait here: the join alone has to see all 50 jobs through.
    jobs.join();
    EXPECT_EQ(ran, 50);
  });
}

TEST(Executor, ThrowsAFailureNobodyWaitedForWhenJoined) {
  for (std::size_t processors : processor_counts) {
    SCOPED_TRACE(processors);
    executor jobs{thread_budget(processors)};
    jobs.make_lane("quorlan-test").post([] { throw std::bad_alloc(); });
    EXPECT_THROW(jobs.join(), std::bad_alloc);
  }
}

TEST(Executor, RunsEveryPartOnceAndThrowsTheFailureOfTheFirstPartThatFailed) {
  on_each_executor([](executor& jobs) {
    std::vector<int> calls(1000, 0);
    // Each part increments only its own element, so parts running at once need no lock, and a part
    // run twice would leave a 2.
    jobs.run_parts(calls.size(), [&](std::size_t i) { ++calls[i]; });
    EXPECT_EQ(calls, std::vector<int>(1000, 1));
    jobs.run_parts(0, [](std::size_t) { ADD_FAILURE() << "a part of none"; });
    for (const failure_kind& kind : failure_kinds) {
      SCOPED_TRACE(kind.name);
      std::exception_ptr failure = thrown_by([&] {
        // Part 99 may finish failing before part 40 does, yet the failure with the lower index
        // must be the one thrown.
        jobs.run_parts(100, [&](std::size_t i) {
          if (i == 40) kind.raise();
          if (i == 99) throw grid_not_found(99, 0, 7, 'A');
        });
      });
      ASSERT_NE(failure, nullptr) << "the failure was lost";
      // Parts begin in order, so part 40 has run whenever part 99 has.
      EXPECT_TRUE(kind.is_it(failure));
    }
  });
}

TEST(Executor, RunsPartsFromInsideALaneJob) {
  on_each_executor([](executor& jobs) {
    lane& rounds = jobs.make_lane("quorlan-test");
    std::vector<int> calls(64, 0);
    // The job occupies a thread while it waits for its parts, or the only thread when there are no
    // workers. The parts must still get done, or this would hang.
    rounds.post([&] { jobs.run_parts(calls.size(), [&](std::size_t i) { ++calls[i]; }); });
    rounds.wait();
    EXPECT_EQ(calls, std::vector<int>(64, 1));
  });
}

}  // namespace
}  // namespace quorlan
