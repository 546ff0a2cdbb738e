#include "diagrams/draw/page_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlan {
namespace {

TEST(PagePieces, JoinsThePiecesInTheOrderTheyWereAdded) {
  page_pieces page;
  EXPECT_EQ(page.joined(), "");
  EXPECT_EQ(page.bytes(), 0u);
  page.add("<p>");
  page.add();
  page.add("</p>");
  EXPECT_EQ(page.joined(), "<p></p>");
  EXPECT_EQ(page.bytes(), 7u);
}

TEST(PagePieces, APieceWrittenLaterKeepsItsPlace) {
  page_pieces page;
  std::string& first = page.add("a");
  std::string& later = page.add();
  // Many pieces after it: a piece stays where it is while others are added.
  for (int i = 0; i < 1000; ++i) page.add("-");
  later += "bc";
  first += "A";
  EXPECT_EQ(page.joined(), "aAbc" + std::string(1000, '-'));
  EXPECT_EQ(page.bytes(), 1004u);
}

TEST(PagePieces, TakesTheRoomGivenButNotWhatItHeld) {
  page_pieces page;
  page.add("<p>");
  page.add("</p>");
  std::string room(4096, 'x');
  room.clear();
  EXPECT_EQ(page.joined(std::move(room)), "<p></p>");
  // Room too small for the pieces, and room that still holds text.
  EXPECT_EQ(page.joined(std::string(3, 'x')), "<p></p>");
  EXPECT_EQ(page.joined(std::string(100, 'x')), "<p></p>");
}

}  // namespace
}  // namespace quorlan
