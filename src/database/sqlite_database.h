// The little of SQLite that the results database needs: a connection, SQL
// run whole, and prepared statements that are bound, stepped and reset.
// Every call that fails throws sqlite_failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quorlan {

struct sqlite_failure {
  std::string message;   // SQLite's own words, or what a reader found amiss
  int system_error = 0;  // the errno behind it, when there is one
};

class sqlite_database {
 public:
  enum class mode { create, read_only };
  // Opens `path`, creating it in `create` mode.
  sqlite_database(const std::string& path, mode open_mode);
  ~sqlite_database();
  sqlite_database(const sqlite_database&) = delete;
  sqlite_database& operator=(const sqlite_database&) = delete;

  // Runs statements that return no rows.
  void run(const char* sql);
  // Closes the connection, reporting a failure to write out what is left.
  void close();
  sqlite3* handle() const { return db_; }
  [[noreturn]] void fail() const;

 private:
  sqlite3* db_ = nullptr;
};

class sqlite_statement {
 public:
  sqlite_statement(sqlite_database& db, std::string_view sql);
  ~sqlite_statement();
  sqlite_statement(const sqlite_statement&) = delete;
  sqlite_statement& operator=(const sqlite_statement&) = delete;

  // Parameters and columns count from 1 and 0, as in SQLite.
  sqlite_statement& bind(int parameter, std::int64_t value);
  // A NaN is stored as NULL, as SQLite stores it.
  sqlite_statement& bind(int parameter, double value);
  sqlite_statement& bind(int parameter, std::string_view text);
  sqlite_statement& bind_null(int parameter);
  // Runs a statement that returns no rows, then readies it for the next.
  void execute();
  // The next row; false when there is none left.
  bool step();
  // Throws sqlite_failure for a value of another kind.
  std::int64_t integer(int column) const;
  // An integer or a real; NULL reads as NaN. Throws sqlite_failure for text or a blob.
  double real(int column) const;
  std::string_view text(int column) const;
  bool is_null(int column) const;

 private:
  [[noreturn]] void refuse_value(int column, const char* expected) const;

  sqlite_database& db_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace quorlan
