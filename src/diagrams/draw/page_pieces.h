// A page drawn in pieces, many of them side by side, and put together once
// at the end: each piece is copied once, into a string of the page's size,
// rather than again each time a part it lies in grows.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"

namespace quorlan {

class page_pieces {
 public:
  page_pieces();
  page_pieces(const page_pieces&) = delete;
  page_pieces& operator=(const page_pieces&) = delete;
  ~page_pieces();

  // A new last piece holding `text`, which may be written to later: it
  // stays where it is while pieces are added.
  std::string& add(std::string_view text = {});
  // `text` as a new last piece, moved rather than copied.
  void take(std::string&& text);
  // A new last piece made of pieces of its own, which may be added later.
  page_pieces& add_pieces();
  // The bytes of the pieces so far.
  std::size_t bytes() const;
  // The pieces one after another, in the memory of `room` when it holds
  // enough: memory written before, which takes less time to copy into than
  // memory new to the process. With `jobs`, parts of the page are copied
  // side by side.
  std::string joined(std::string room = {}, executor* jobs = nullptr) const;

 private:
  struct piece {
    std::string text;
    std::unique_ptr<page_pieces> inner;  // in place of the text
  };

  void collect(std::vector<std::string_view>& texts) const;

  std::deque<piece> pieces_;
};

}  // namespace quorlan
