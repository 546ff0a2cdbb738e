// Where a name leads, for telling two names of one file apart from two
// files, whether or not the file exists yet.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorlan {

// `path` made absolute, with the links and "." and ".." of the part that
// exists resolved; none when the system cannot tell.
std::optional<std::filesystem::path> resolved_path(const std::string& path);

}  // namespace quorlan
