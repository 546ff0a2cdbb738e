#include "text/resolved_path.h"

#include <system_error>

namespace quorlan {

std::optional<std::filesystem::path> resolved_path(const std::string& path) {
  std::error_code failed;
  std::filesystem::path whole = std::filesystem::absolute(path, failed);
  if (!failed) whole = std::filesystem::weakly_canonical(whole, failed);
  if (failed) return std::nullopt;
  return whole;
}

}  // namespace quorlan
