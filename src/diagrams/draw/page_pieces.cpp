#include "diagrams/draw/page_pieces.h"

namespace quorlan {

std::string& page_pieces::add(std::string_view text) { return pieces_.emplace_back(text); }

std::size_t page_pieces::bytes() const {
  std::size_t total = 0;
  for (const std::string& piece : pieces_) total += piece.size();
  return total;
}

std::string page_pieces::joined() const {
  std::string page;
  page.reserve(bytes());
  for (const std::string& piece : pieces_) page += piece;
  return page;
}

}  // namespace quorlan
