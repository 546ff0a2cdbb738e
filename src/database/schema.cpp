#include "database/schema.h"

namespace quorlan {

// The coordinates and forces have no type: a column of REAL affinity would
// store -0.0 as the integer 0 and lose its sign.
const char* const results_tables = R"(
CREATE TABLE run(listing TEXT, quorlan_version TEXT, created TEXT);
CREATE TABLE grid(id INTEGER PRIMARY KEY, x, y, z);
CREATE TABLE element(id INTEGER PRIMARY KEY, grid_a INTEGER, grid_b INTEGER);
CREATE TABLE load_case(number INTEGER PRIMARY KEY, label TEXT, line INTEGER);
CREATE TABLE force(load_case INTEGER, element INTEGER, "end" TEXT, grid INTEGER,
                   bm1, bm2, shear1, shear2, value5, value6, line INTEGER);
)";

// Each extreme is that of the first row in listing order that holds it;
// NaN values, which SQLite stores as NULL, govern nothing.
const char* const results_envelope = R"(
CREATE VIEW envelope AS
WITH ranked AS (
  SELECT grid, load_case, bm1, shear1,
         row_number() OVER (PARTITION BY grid ORDER BY bm1 IS NULL, bm1 DESC, rowid) AS bm1_high,
         row_number() OVER (PARTITION BY grid ORDER BY bm1 IS NULL, bm1, rowid) AS bm1_low,
         row_number() OVER (PARTITION BY grid ORDER BY shear1 IS NULL, shear1 DESC, rowid)
           AS shear1_high,
         row_number() OVER (PARTITION BY grid ORDER BY shear1 IS NULL, shear1, rowid) AS shear1_low
  FROM force)
SELECT grid.id AS grid, grid.x AS x, grid.y AS y, grid.z AS z,
       max(CASE WHEN bm1_high = 1 THEN bm1 END) AS bm1_max,
       max(CASE WHEN bm1_high = 1 AND bm1 IS NOT NULL THEN load_case END) AS bm1_max_case,
       max(CASE WHEN bm1_low = 1 THEN bm1 END) AS bm1_min,
       max(CASE WHEN bm1_low = 1 AND bm1 IS NOT NULL THEN load_case END) AS bm1_min_case,
       max(CASE WHEN shear1_high = 1 THEN shear1 END) AS shear1_max,
       max(CASE WHEN shear1_high = 1 AND shear1 IS NOT NULL THEN load_case END) AS shear1_max_case,
       max(CASE WHEN shear1_low = 1 THEN shear1 END) AS shear1_min,
       max(CASE WHEN shear1_low = 1 AND shear1 IS NOT NULL THEN load_case END) AS shear1_min_case
FROM grid JOIN ranked ON ranked.grid = grid.id
GROUP BY grid.id
ORDER BY grid.id;
)";

}  // namespace quorlan
