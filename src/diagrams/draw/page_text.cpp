/*
 * Escapes character by character; other bytes, the single quote among them, pass unchanged, so
 * attributes holding such text need double quotes.
 */
#include "diagrams/draw/page_text.h"

namespace quorlan {

void append_escaped(std::string& page, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        page += "&amp;";
        break;
      case '<':
        page += "&lt;";
        break;
      case '>':
        page += "&gt;";
        break;
      case '"':
        page += "&quot;";
        break;
      default:
        page += c;
    }
  }
}

}  // namespace quorlan
