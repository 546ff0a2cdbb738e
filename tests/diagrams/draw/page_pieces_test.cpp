/*
 * Checks that page_pieces joins its text in the order the pieces were added, whether a piece is
 * plain text, a nested collection or a string handed over. The tests keep the references that
 * adding returns and write through them later, so they rely on those staying valid while the page
 * grows. The last test joins on an executor as well and expects the same text as plain
 * concatenation.
 */
#include "diagrams/draw/page_pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "concurrency/executor.h"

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
  // Four letters and 1000 dashes: the count includes text appended through the references after
  // the pieces were added.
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

TEST(PagePieces, PutsNestedAndTakenPiecesInTheirPlaces) {
  page_pieces page;
  page.add("<body>");
  page_pieces& inner = page.add_pieces();
  page.add("</body>");
  std::string moved = "<p>moved</p>";
  inner.add("<div>");
  inner.take(std::move(moved));
  inner.add_pieces().add("<i></i>");
  inner.add("</div>");
  // 6 + 5 + 12 + 7 + 6 + 7, the lengths of the six strings in page order, nested ones included.
  EXPECT_EQ(page.bytes(), 43u);
  EXPECT_EQ(page.joined(), "<body><div><p>moved</p><i></i></div></body>");
}

TEST(PagePieces, JoinsTheSameSideBySide) {
  executor jobs(thread_budget(4));
  std::mt19937 random(3);
  for (int trial = 0; trial < 20; ++trial) {
    page_pieces page;
    std::string expected;
    // Pieces of every size, some far longer than a job's part, some empty.
    for (int i = 0; i < 200; ++i) {
      std::size_t size = random() % 4 == 0 ? random() % 400000 : random() % 100;
      std::string text(size, static_cast<char>('a' + random() % 26));
      expected += text;
      if (random() % 3 == 0) {
        page.add_pieces().take(std::move(text));
      } else {
        page.add(text);
      }
    }
    // Even trials give room that is large enough, odd ones room of ten characters, mostly too
    // small.
    std::string room =
        trial % 2 == 0 ? std::string(expected.size() + 9, 'x') : std::string(10, 'x');
    EXPECT_EQ(page.joined(std::move(room), &jobs), expected) << trial;
    EXPECT_EQ(page.joined({}, &jobs), expected) << trial;
  }
}

}  // namespace
}  // namespace quorlan
