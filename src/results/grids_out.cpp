/*
 * Appends one grid's seven-line block to the caller's string.
 */
#include "results/grids_out.h"

#include "text/format.h"

namespace quorlan {

void append_grid_block(std::string& out, std::int32_t row_number, std::int32_t id, double x,
                       double y, double z) {
  print(out, "\n i=%ld \n", {row_number});
  print(out, "      grid=%ld \n", {id});
  // print aborts when an integer meets a real conversion, hence the cast; id 7 shows as 7.000000.
  print(out, "node[i][0]=%lf \n", {static_cast<double>(id)});
  print(out, "node[i][1]=%lf \n", {x});
  print(out, "node[i][2]=%lf \n", {y});
  print(out, "node[i][3]=%lf \n", {z});
}

}  // namespace quorlan
