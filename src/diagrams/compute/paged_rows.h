// Values by row, kept in pages that are made when one of their rows is first
// reached: a part of a large summary reaches the rows of its own grids only,
// so that it neither fills nor merges those of the others.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace quorlan {

template <class Value>
class paged_rows {
 public:
  static constexpr std::size_t page_rows = 512;
  using page = std::array<Value, page_rows>;

  explicit paged_rows(std::size_t rows = 0)
      : rows_(rows), pages_((rows + page_rows - 1) / page_rows) {}

  std::size_t rows() const { return rows_; }
  std::size_t pages() const { return pages_.size(); }
  // The rows of page `p` below rows().
  std::size_t rows_of(std::size_t p) const {
    return p + 1 < pages_.size() ? page_rows : rows_ - p * page_rows;
  }
  // The value of `row`, Value{} when its page was not yet made.
  Value& operator[](std::size_t row) {
    std::unique_ptr<page>& held = pages_[row / page_rows];
    if (!held) held = std::make_unique<page>();
    return (*held)[row % page_rows];
  }
  // Page `p`, null while none of its rows was reached.
  const page* page_at(std::size_t p) const { return pages_[p].get(); }

 private:
  std::size_t rows_;
  std::vector<std::unique_ptr<page>> pages_;
};

}  // namespace quorlan
