/*
 * Writes a run's model, load cases and force rows to SQLite from jobs on one lane, so that the
 * connection, its statements and the tracker are used by one job at a time. The calls go
 * write_model(), then take() for each batch, then commit(), since numbering the rows needs the
 * element count from the first. Batches travel in vectors from a pool of 16, which bounds how many
 * are in flight. SQLite failures are turned into the run's own on the lane and surface where it is
 * waited for.
 */
#include "database/results_database.h"

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "database/case_numbers.h"
#include "database/row_lines.h"
#include "database/schema.h"
#include "database/sqlite_database.h"
#include "database/whole_file.h"
#include "run_failure.h"
#include "version.h"

namespace quorlan {

namespace {

// The moment of the run, in UTC: "2026-12-18T23:20:00Z".
std::string utc_now() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

// Built whole in one transaction, with no journal to write beside it: a
// file that fails is thrown away, never mended.
constexpr const char* build_settings = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;";

// Many rows to an insert cost much less than one each.
constexpr std::size_t rows_per_insert = 64;
// Four leading columns, six forces and the line: 4 + 6 + 1, in the order bind_row() binds them.
constexpr int force_columns = 11;
// Batches of a few thousand rows each.
constexpr std::size_t most_batches_waiting = 16;

std::string insert_rows(std::size_t rows) {
  std::string sql = "INSERT INTO force VALUES";
  for (std::size_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(" : ",(";
    for (int column = 0; column < force_columns; ++column) sql += column == 0 ? "?" : ",?";
    sql += ")";
  }
  return sql;
}

struct numbered_row {
  committed_force_row row;
  std::uint32_t load_case;
  std::uint64_t line;
};

// Binds the columns of the `place`-th row of an insert.
void bind_row(sqlite_statement& insert, std::size_t place, const numbered_row& numbered) {
  const committed_force_row& row = numbered.row;
  // Parameters count from 1 across all rows of the insert: place 0 starts at 1, place 2 at 2 * 11
  // + 1 = 23.
  int first = static_cast<int>(place) * force_columns + 1;
  insert.bind(first, std::int64_t{numbered.load_case})
      .bind(first + 1, std::int64_t{row.element})
      .bind(first + 2, std::string_view(row.end == element_end::a ? "A" : "B"))
      .bind(first + 3, std::int64_t{row.grid});
  for (std::size_t i = 0; i < row.forces.size(); ++i) {
    insert.bind(first + 4 + static_cast<int>(i), row.forces[i]);
  }
  insert.bind(first + 10, static_cast<std::int64_t>(numbered.line));
}

}  // namespace

// Members are destroyed in reverse order, so the statements go before the connection and the
// connection before the file it was opened on.
struct results_database::writer {
  writer(const std::string& path, const listing_reader& listing)
      : file(path), db(file.temporary(), sqlite_database::mode::create), lines(listing) {
    db.run(build_settings);
    db.run(results_tables);
    insert_one.emplace(db, insert_rows(1));
    insert_many.emplace(db, insert_rows(rows_per_insert));
  }

  void write_model(const std::string& listing_name, const grid_table& grids,
                   const element_table& elements) {
    sqlite_statement run(db, "INSERT INTO run VALUES(?1, ?2, ?3)");
    run.bind(1, listing_name).bind(2, program_version).bind(3, utc_now()).execute();
    // The forces use a grid's first row and an element's last definition.
    sqlite_statement grid(db, "INSERT OR IGNORE INTO grid VALUES(?1, ?2, ?3, ?4)");
    for (const grid_row& row : grids.rows()) {
      grid.bind(1, std::int64_t{row.id}).bind(2, row.x).bind(3, row.y).bind(4, row.z).execute();
    }
    sqlite_statement element(db, "INSERT OR REPLACE INTO element VALUES(?1, ?2, ?3)");
    for (const element_row& row : elements.rows()) {
      element.bind(1, std::int64_t{row.id})
          .bind(2, std::int64_t{row.end_a_grid})
          .bind(3, std::int64_t{row.end_b_grid})
          .execute();
    }
    // Sized by element rows, repeated ids included, because a force row is counted by its
    // definition; write_rows() relies on this having run.
    cases.emplace(elements.size());
  }

  void write_rows(const std::vector<committed_force_row>& rows) {
    for (const committed_force_row& row : rows) {
      // Comes first, in a statement of its own, because number_of() needs the tracker passed here
      // to have seen the lines before the row.
      std::uint64_t line = lines.line_of_row(row.offset, tracker);
      pending.push_back({row, cases->number_of(row, tracker), line});
      // Rows carry over between batches: after 130 rows two inserts of 64 have run, and 2 rows
      // stay for the next batch or write_pending().
      if (pending.size() == rows_per_insert) {
        for (std::size_t i = 0; i < pending.size(); ++i) bind_row(*insert_many, i, pending[i]);
        insert_many->execute();
        pending.clear();
      }
    }
  }

  // The rows left after the last whole insert of many.
  void write_pending() {
    for (const numbered_row& row : pending) {
      bind_row(*insert_one, 0, row);
      insert_one->execute();
    }
    pending.clear();
  }

  // The order matters: the cases are all known only after the last row, SQLite can't fully close
  // with statements still prepared, and the file is committed only once the database is closed.
  void finish() {
    write_pending();
    insert_one.reset();
    insert_many.reset();
    write_load_cases();
    db.run(results_envelope);
    db.run("COMMIT;");
    db.close();
    file.commit();
  }

  void write_load_cases() {
    sqlite_statement insert(db, "INSERT INTO load_case VALUES(?1, ?2, ?3)");
    std::int64_t number = 0;
    for (const case_numbers::load_case& named : cases->cases()) {
      insert.bind(1, ++number).bind(2, std::string_view(named.label));
      if (named.line) {
        insert.bind(3, static_cast<std::int64_t>(*named.line));
      } else {
        insert.bind_null(3);
      }
      insert.execute();
    }
  }

  whole_file file;
  sqlite_database db;
  row_lines lines;
  load_case_tracker tracker;
  std::optional<case_numbers> cases;
  std::vector<numbered_row> pending;
  std::optional<sqlite_statement> insert_one;
  std::optional<sqlite_statement> insert_many;
};

results_database::results_database(const std::string& path, const listing_reader& listing,
                                   executor& jobs)
    : waiting_(most_batches_waiting), thread_(jobs.make_lane("quorlan-db")) {
  try {
    writer_ = std::make_unique<writer>(path, listing);
  } catch (const sqlite_failure& failure) {
    throw cannot_create(path, path, failure.system_error != 0 ? failure.system_error : EIO);
  }
}

results_database::~results_database() = default;

void results_database::post(std::function<void(writer&)> job) {
  thread_.post([this, job = std::move(job)] {
    try {
      job(*writer_);
    } catch (const sqlite_failure& failure) {
      throw cannot_write(writer_->file.path(), writer_->file.path(),
                         failure.system_error != 0 ? failure.system_error : EIO);
    }
  });
}

void results_database::write_model(const std::string& listing_name, const grid_table& grids,
                                   const element_table& elements) {
  // Captured by reference and used later when a worker runs the job, so the caller must keep all
  // three alive and unchanged until then.
  post([&listing_name, &grids, &elements](writer& out) {
    out.write_model(listing_name, grids, elements);
  });
}

void results_database::take(std::vector<committed_force_row> rows) {
  // After a failure the database is thrown away: its rows need no writing.
  if (thread_.failed() || failure_) return;
  std::unique_ptr<std::vector<committed_force_row>> spare = waiting_.try_take();
  if (spare == nullptr) {
    // The force pass's commit never waits for jobs queued behind it: the
    // writes are run out here, and every batch is back after them.
    try {
      thread_.wait();
    } catch (...) {
      // wait() resets the lane's failed(), so the failure is kept here, to turn away later batches
      // and to be thrown by commit().
      failure_ = std::current_exception();
      return;
    }
    // Each write job gives its batch back even when it throws, so after the wait the pool has one
    // to hand out.
    spare = waiting_.try_take();
  }
  // std::function needs a copyable closure, which a captured unique_ptr would rule out; the job
  // takes ownership back as its first step.
  std::vector<committed_force_row>* held = spare.release();
  *held = std::move(rows);
  post([this, held](writer& out) {
    std::unique_ptr<std::vector<committed_force_row>> batch(held);
    try {
      out.write_rows(*batch);
    } catch (...) {
      waiting_.give_back(std::move(batch));
      throw;
    }
    waiting_.give_back(std::move(batch));
  });
}

void results_database::commit() {
  post([](writer& out) { out.finish(); });
  // What take() kept came before anything the lane can still throw, so it wins over a failure from
  // the wait below.
  std::exception_ptr first = std::exchange(failure_, nullptr);
  try {
    thread_.wait();
  } catch (...) {
    if (!first) throw;
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace quorlan
