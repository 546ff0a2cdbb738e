// SQLite's failures as the programs report them: its words and the errno
// behind them.
#include "database/sqlite_database.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/scratch_run.h"

namespace quorlan {
namespace {

// SQLite keeps no errno for a full disk; a database held to two pages is
// full in the same way, and says so with the same code.
TEST(SqliteDatabase, NamesAFullDatabaseAsNoSpaceLeft) {
  testing::scratch_dir dir;
  sqlite_database db(dir.file("full.sqlite"), sqlite_database::mode::create);
  db.run("PRAGMA max_page_count=2; CREATE TABLE t(x);");
  try {
    db.run("INSERT INTO t VALUES(zeroblob(100000));");
    FAIL() << "the insert did not fill the database";
  } catch (const sqlite_failure& failure) {
    EXPECT_EQ(failure.system_error, ENOSPC) << failure.message;
    EXPECT_EQ(failure.message, "database or disk is full");
  }
}

}  // namespace
}  // namespace quorlan
