/*
 * Wraps a SQLite connection and its prepared statements so that failures reach the caller as a
 * thrown sqlite_failure. A statement is compiled on an open connection and its parameters are
 * bound; then execute() runs it and readies it for new values, or step() brings rows for the
 * column readers. Once the connection is open, errors from SQLite go through fail(), which reads
 * the connection's latest error and so must run before another call replaces it.
 */
#include "database/sqlite_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <limits>
#include <string>

namespace quorlan {

sqlite_database::sqlite_database(const std::string& path, mode open_mode) {
  int flags =
      open_mode == mode::create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
  // once.
  if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite_failure failure{db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory",
                           db_ != nullptr ? sqlite3_system_errno(db_) : 0};
    // A failed open can still leave a handle, and no destructor runs when a constructor throws: it
    // is closed here, once its message is copied.
    sqlite3_close(db_);
    db_ = nullptr;
    throw failure;
  }
  sqlite3_extended_result_codes(db_, 1);
}

sqlite_database::~sqlite_database() { sqlite3_close_v2(db_); }

// An extended code keeps its primary code in the low byte (778 & 0xff is 10, SQLITE_IOERR), hence
// the mask before the comparison.
void sqlite_database::fail() const {
  int error = sqlite3_system_errno(db_);
  // SQLite keeps no errno for a full disk, only its own code.
  if (error == 0 && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_FULL) error = ENOSPC;
  throw sqlite_failure{sqlite3_errmsg(db_), error};
}

void sqlite_database::run(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

void sqlite_database::close() {
  // This refuses while a statement is not finalized; db_ is then kept for the message and for the
  // destructor.
  if (sqlite3_close(db_) != SQLITE_OK) fail();
  db_ = nullptr;
}

sqlite_statement::sqlite_statement(sqlite_database& db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
    db.fail();
  }
}

sqlite_statement::~sqlite_statement() { sqlite3_finalize(statement_); }

sqlite_statement& sqlite_statement::bind(int parameter, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, parameter, value) != SQLITE_OK) db_.fail();
  return *this;
}

sqlite_statement& sqlite_statement::bind(int parameter, double value) {
  if (sqlite3_bind_double(statement_, parameter, value) != SQLITE_OK) db_.fail();
  return *this;
}

sqlite_statement& sqlite_statement::bind(int parameter, std::string_view text) {
  // SQLITE_TRANSIENT has SQLite copy the bytes, so `text` need not outlive the call.
  if (sqlite3_bind_text(statement_, parameter, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    db_.fail();
  }
  return *this;
}

sqlite_statement& sqlite_statement::bind_null(int parameter) {
  if (sqlite3_bind_null(statement_, parameter) != SQLITE_OK) db_.fail();
  return *this;
}

void sqlite_statement::execute() {
  int result = sqlite3_step(statement_);
  // Resetting before the check lets a failed statement be used again; the error stays readable for
  // fail(), and the bound values stay too.
  sqlite3_reset(statement_);
  if (result != SQLITE_DONE) db_.fail();
}

bool sqlite_statement::step() {
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) db_.fail();
  return false;
}

namespace {

const char* kind_of_value(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "NULL";
  }
}

}  // namespace

// SQLite would make any value a number (text 'n/a' reads as 0, 2.9 as the
// integer 2): a value of another kind is refused, not read as another.
void sqlite_statement::refuse_value(int column, const char* expected) const {
  throw sqlite_failure{std::string("column '") + sqlite3_column_name(statement_, column) +
                       "' holds " + kind_of_value(sqlite3_column_type(statement_, column)) +
                       " where " + expected + " belongs"};
}

std::int64_t sqlite_statement::integer(int column) const {
  if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) refuse_value(column, "an integer");
  return sqlite3_column_int64(statement_, column);
}

double sqlite_statement::real(int column) const {
  int type = sqlite3_column_type(statement_, column);
  if (type == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) refuse_value(column, "a number");
  return sqlite3_column_double(statement_, column);
}

std::string_view sqlite_statement::text(int column) const {
  // The text comes before its size, since converting it to UTF-8 may change the byte count. The
  // view points into SQLite's memory and ends with the next step, reset or finalize.
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

bool sqlite_statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace quorlan
