/*
 * Gathers the file's lines into one text, each ended by a line feed even where the last had none,
 * and parses it in one call.
 */
#include "diagrams/read/combinations_file.h"

#include "diagrams/read/line_blocks.h"

namespace quorlan {

std::string read_combinations_file(const std::string& path,
                                   std::vector<load_combination>& combinations) {
  line_blocks file(path);
  std::string text;
  std::string_view line;
  while (file.next(line)) {
    text += line;
    text += '\n';
  }
  std::string reason = parse_combination_lines(text, combinations);
  return reason.empty() ? reason : path + ":" + reason;
}

}  // namespace quorlan
