// Finding the lines that hold a text without looking at lines one by one:
// a Boyer-Moore-Horspool search over a whole block, then the line around
// each match.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

namespace quorlan {

class line_search {
 public:
  // `text` must outlive the search.
  explicit line_search(std::string_view text) : text_(text), search_(text.begin(), text.end()) {}

  std::string_view text() const { return text_; }

  // Where the first line of `block` at or after `from` (a line start) that
  // holds the text begins, or npos. `block` itself starts a line.
  std::size_t next_line(std::string_view block, std::size_t from = 0) const {
    auto found =
        std::search(block.begin() + static_cast<std::ptrdiff_t>(from), block.end(), search_);
    if (found == block.end()) return std::string_view::npos;
    std::size_t feed = block.rfind('\n', static_cast<std::size_t>(found - block.begin()));
    return feed == std::string_view::npos ? 0 : feed + 1;
  }

 private:
  std::string_view text_;
  std::boyer_moore_horspool_searcher<std::string_view::const_iterator> search_;
};

}  // namespace quorlan
