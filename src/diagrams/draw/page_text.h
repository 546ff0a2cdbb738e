// Building the page's text by appending pieces: texts, integers and reals
// (as append_short writes them), and texts escaped for HTML. Appending,
// rather than adding strings, also keeps g++ 12 from a false -Wrestrict
// warning on "literal" + std::string.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "diagrams/draw/number_text.h"

namespace quorlan {

template <class Piece>
void append_piece(std::string& out, const Piece& piece) {
  if constexpr (std::integral<Piece>) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, piece).ptr);
  } else if constexpr (std::floating_point<Piece>) {
    append_short(out, piece);
  } else {
    out += std::string_view(piece);
  }
}

template <class... Pieces>
void append_all(std::string& out, const Pieces&... pieces) {
  (append_piece(out, pieces), ...);
}

// `text` with &, <, > and " written as HTML writes them, for element text
// and quoted attribute values alike.
void append_escaped(std::string& page, std::string_view text);

template <class... Pieces>
std::string joined(const Pieces&... pieces) {
  std::string out;
  append_all(out, pieces...);
  return out;
}

}  // namespace quorlan
