#include "diagrams/draw/page_pieces.h"

#include <utility>

namespace quorlan {

std::string& page_pieces::add(std::string_view text) { return pieces_.emplace_back(text); }

std::size_t page_pieces::bytes() const {
  std::size_t total = 0;
  for (const std::string& piece : pieces_) total += piece.size();
  return total;
}

std::string page_pieces::joined(std::string room) const {
  std::string page = std::move(room);
  page.clear();
  page.reserve(bytes());
  for (const std::string& piece : pieces_) page += piece;
  return page;
}

}  // namespace quorlan
