#include "text/resolved_path.h"

#include <system_error>

namespace quorlan {

namespace {
// As many links as the system follows before it gives up with ELOOP.
constexpr int most_links = 40;
}  // namespace

std::optional<std::filesystem::path> resolved_path(const std::string& path) {
  std::error_code failed;
  std::filesystem::path whole = std::filesystem::absolute(path, failed);
  // A link to a file not made yet leads where writing through it makes the file.
  for (int links = 0; !failed; ++links) {
    whole = std::filesystem::weakly_canonical(whole, failed);
    std::error_code missing;
    if (failed || !std::filesystem::is_symlink(std::filesystem::symlink_status(whole, missing))) {
      break;
    }
    if (links == most_links) return std::nullopt;
    whole = whole.parent_path() / std::filesystem::read_symlink(whole, failed);
  }
  if (failed) return std::nullopt;
  return whole;
}

}  // namespace quorlan
