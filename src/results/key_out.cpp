/*
 * Appends one element's line to the caller's string, with two spaces before the line feed.
 */
#include "results/key_out.h"

#include "text/format.h"

namespace quorlan {

void append_key_line(std::string& out, std::int32_t key, std::int32_t element_id,
                     std::int32_t end_a_grid, std::int32_t end_b_grid) {
  print(out, "key %d  %ld %ld %ld  \n", {key, element_id, end_a_grid, end_b_grid});
}

}  // namespace quorlan
