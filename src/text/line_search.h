// Finding the lines that hold a text without looking at lines one by one:
// memchr() over a whole block for one character of the text, then a
// comparison at each place it occurs, then the line around a match.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace quorlan {

class line_search {
 public:
  // `text` must outlive the search.
  explicit line_search(std::string_view text) : text_(text), anchor_(anchor_of(text)) {}

  std::string_view text() const { return text_; }

  // Where the first line of `block` at or after `from` (a line start) that
  // holds the text begins, or npos. `block` itself starts a line.
  std::size_t next_line(std::string_view block, std::size_t from = 0) const {
    std::size_t found = find(block, from);
    if (found == std::string_view::npos) return found;
    std::size_t feed = block.rfind('\n', found);
    return feed == std::string_view::npos ? 0 : feed + 1;
  }

 private:
  // Where in the text the character looked for is. The rows of a listing
  // are numbers, spaces and the exponent's E: a letter other than E occurs
  // mostly in titles and headings, so few of its places need a comparison.
  static std::size_t anchor_of(std::string_view text) {
    for (std::size_t i = text.size(); i-- > 0;) {
      char c = text[i];
      if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'E' && c != 'e') return i;
    }
    return text.empty() ? 0 : text.size() - 1;
  }

  // The first place at or after `from` where the text starts, or npos.
  std::size_t find(std::string_view block, std::size_t from) const {
    if (text_.empty()) return from < block.size() ? from : std::string_view::npos;
    if (block.size() < text_.size()) return std::string_view::npos;
    // The anchor of a match starting at the last place the text fits.
    const std::size_t last_anchor = block.size() - text_.size() + anchor_;
    for (std::size_t at = from + anchor_; at <= last_anchor;) {
      const void* hit = std::memchr(block.data() + at, text_[anchor_], last_anchor - at + 1);
      if (hit == nullptr) break;
      std::size_t start =
          static_cast<std::size_t>(static_cast<const char*>(hit) - block.data()) - anchor_;
      if (block.compare(start, text_.size(), text_) == 0) return start;
      at = start + anchor_ + 1;
    }
    return std::string_view::npos;
  }

  std::string_view text_;
  std::size_t anchor_;
};

}  // namespace quorlan
