// A page drawn in pieces, many of them side by side, and put together once
// at the end: each piece is copied once, into a string of the page's size,
// rather than again each time a part it lies in grows.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace quorlan {

class page_pieces {
 public:
  // A new last piece holding `text`, which may be written to later: it
  // stays where it is while pieces are added.
  std::string& add(std::string_view text = {});
  // The bytes of the pieces so far.
  std::size_t bytes() const;
  // The pieces one after another, in the memory of `room` when it holds
  // enough: memory written before, which takes less time to copy into than
  // memory new to the process.
  std::string joined(std::string room = {}) const;

 private:
  std::deque<std::string> pieces_;
};

}  // namespace quorlan
