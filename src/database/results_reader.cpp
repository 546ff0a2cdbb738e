/*
 * Recognises a SQLite file by its first bytes and reads quorlan's tables from it, one SELECT per
 * method, stepped row by row. Each method prepares its own statement on the shared read-only
 * connection, so none depends on another having run. Values pass through stored_id and stored_end
 * where the program's types are narrower than the stored ones, and whatever does not fit ends the
 * read with sqlite_failure.
 */
#include "database/results_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <unordered_set>

namespace quorlan {

bool is_results_database(const std::string& path) {
  static constexpr char header[] = "SQLite format 3";  // with its NUL: 16 bytes
  struct stat info;
  // The kind is checked before the file is opened, since opening a named pipe could wait for a
  // writer.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char start[sizeof header] = {};
  std::ifstream file(path, std::ios::binary);
  // A file shorter than 16 bytes fails the read, so the answer is false without a comparison.
  return file.read(start, sizeof start) && std::memcmp(start, header, sizeof header) == 0;
}

namespace {

// An id of `what` as quorlan writes ids, in 32 bits; one beyond them would
// wrap onto another.
std::int32_t stored_id(const sqlite_statement& select, int column, const char* what) {
  std::int64_t id = select.integer(column);
  // For example, 2147483648 is one past the largest and would come out of the cast as -2147483648.
  if (id < std::numeric_limits<std::int32_t>::min() ||
      id > std::numeric_limits<std::int32_t>::max()) {
    throw sqlite_failure{std::string(what) + " " + std::to_string(id) +
                         " lies beyond the 32-bit ids that quorlan writes"};
  }
  return static_cast<std::int32_t>(id);
}

// The end of a force row as quorlan writes it, "A" or "B".
element_end stored_end(const sqlite_statement& select, int column) {
  std::string_view end = select.text(column);
  if (end == "A") return element_end::a;
  if (end == "B") return element_end::b;
  throw sqlite_failure{"a force row of end '" + std::string(end) + "', which is neither A nor B"};
}

}  // namespace

results_reader::results_reader(const std::string& path)
    : db_(path, sqlite_database::mode::read_only) {}

std::vector<std::string> results_reader::load_case_labels() {
  sqlite_statement select(db_, "SELECT number, label FROM load_case ORDER BY number");
  std::vector<std::string> labels;
  std::unordered_set<std::string> given;
  while (select.step()) {
    // The labels read so far give the number due: after two rows it is 3, so a second 2 or a 4 is
    // refused.
    if (select.integer(0) != static_cast<std::int64_t>(labels.size()) + 1) {
      throw sqlite_failure{"the load_case table does not number its cases 1, 2, 3, ..."};
    }
    // A label stands for one case, in the page and in the combinations.
    if (!given.emplace(select.text(1)).second) {
      throw sqlite_failure{"the load_case table labels two cases '" + std::string(select.text(1)) +
                           "'"};
    }
    labels.emplace_back(select.text(1));
  }
  return labels;
}

std::vector<database_grid> results_reader::grids() {
  // The left join keeps grids without force rows; their maximum is NULL, which ifnull turns into
  // 0. For BM1 values -12 and 7 the result is 12.
  sqlite_statement select(db_,
                          "SELECT grid.id, grid.x, ifnull(max(abs(force.bm1)), 0), "
                          "ifnull(max(abs(force.shear1)), 0) FROM grid LEFT JOIN force ON "
                          "force.grid = grid.id GROUP BY grid.id ORDER BY grid.id");
  std::vector<database_grid> grids;
  while (select.step()) {
    grids.push_back({stored_id(select, 0, "grid"), select.real(1), select.real(2), select.real(3)});
  }
  return grids;
}

void results_reader::for_each_force(const std::function<void(const database_force_row&)>& row) {
  // The left join keeps a force row whose grid is missing, so that the last column can report it;
  // an inner join would drop it silently.
  sqlite_statement select(db_,
                          "SELECT force.load_case, force.element, force.\"end\", force.grid, "
                          "grid.x, grid.y, grid.z, force.bm1, force.bm2, force.shear1, "
                          "force.shear2, force.value5, force.value6, grid.id IS NULL FROM force "
                          "LEFT JOIN grid ON grid.id = force.grid ORDER BY force.rowid");
  // One object is refilled for every row, so a callback that keeps a row must copy it.
  database_force_row read;
  while (select.step()) {
    read.load_case = select.integer(0);
    read.element = stored_id(select, 1, "element");
    read.end = stored_end(select, 2);
    read.grid = stored_id(select, 3, "grid");
    // Every force row's grid is one of the run's: a row without would be lost.
    if (select.integer(13) != 0) {
      throw sqlite_failure{"a force row of grid " + std::to_string(read.grid) +
                           ", which the grid table does not hold"};
    }
    // Columns 4 to 6 are the position and 7 to 12 the forces, so the SELECT's order must change
    // together with these offsets.
    for (int i = 0; i < 3; ++i) read.position[i] = select.real(4 + i);
    for (int i = 0; i < 6; ++i) read.forces[i] = select.real(7 + i);
    row(read);
  }
}

}  // namespace quorlan
