// Items worked on side by side come back in the order they went in.
#include "concurrency/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace quorlan {
namespace {

struct item {
  int number = 0;
  int result = 0;
};

TEST(OrderedPipeline, HandsItemsBackInTheOrderTheyWentIn) {
  for (std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{6}}) {
    SCOPED_TRACE(threads);
    ordered_pipeline<item> pipeline("quorlan-test", threads, [](item& each) {
      // Early items take longest, so later ones are done first.
      std::this_thread::sleep_for(std::chrono::microseconds((20 - each.number % 20) * 50));
      each.result = each.number * each.number;
    });
    for (int round = 0; round < 10; ++round) {
      for (int i = 0; i < 20; ++i) {
        auto next = std::make_unique<item>();
        next->number = round * 20 + i;
        pipeline.submit(std::move(next));
      }
      for (int i = 0; i < 20; ++i) {
        std::unique_ptr<item> done = pipeline.take_oldest();
        EXPECT_EQ(done->number, round * 20 + i);
        EXPECT_EQ(done->result, done->number * done->number);
      }
    }
  }
}

}  // namespace
}  // namespace quorlan
