#include "diagrams/kept_to_exit.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quorlan {
namespace {

// A table whose one entry can be watched for being freed.
struct watched_table {
  std::vector<std::shared_ptr<int>> rows{std::make_shared<int>(7)};
  std::weak_ptr<int> watch{rows.front()};
};

TEST(KeptToExit, LeavesValuesToTheirOwnersUntilTurnedOn) {
  ASSERT_FALSE(keeping_to_exit());
  watched_table table;
  std::vector<double> values(1000, 1.5);
  leave_to_exit(table.rows, values);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(*table.rows.front(), 7);
  EXPECT_EQ(values.size(), 1000u);
  table.rows.clear();
  EXPECT_TRUE(table.watch.expired());
}

// Turned on, keeping lasts as long as the process, so it is tried in a child.
void keeps_what_is_left() {
  keep_to_exit();
  watched_table table;
  std::vector<double> values(1000, 1.5);
  leave_to_exit(table.rows, values);
  bool moved_out = table.rows.empty() && values.empty();
  // The kept copy is now the entry's only owner.
  bool still_held = !table.watch.expired() && *table.watch.lock() == 7;
  std::exit(keeping_to_exit() && moved_out && still_held ? 0 : 1);
}

TEST(KeptToExit, KeepsWhatIsLeftOnceTurnedOn) {
  EXPECT_EXIT(keeps_what_is_left(), testing::ExitedWithCode(0), "");
}

// A freed large block stays in the heap, where the next block takes it
// without new pages. Tried in a child too.
void keeps_freed_blocks() {
  keep_to_exit();
  constexpr std::size_t block = std::size_t{16} << 20;
  std::size_t free_before = mallinfo2().fordblks;
  auto* data = static_cast<volatile char*>(std::malloc(block));
  data[block - 1] = 1;
  std::free(const_cast<char*>(data));
  std::exit(mallinfo2().fordblks >= free_before + block ? 0 : 1);
}

TEST(KeptToExit, KeepsFreedBlocksOnceTurnedOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not take the heap's settings";
#endif
  EXPECT_EXIT(keeps_freed_blocks(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorlan
