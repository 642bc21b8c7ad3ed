// The phrase search: case, rows and columns of a hit, the row end, column
// 73, the empty phrase, and the first of several occurrences; checked
// against a plain position-by-position comparison on random texts.
#include "notes/phrase_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace {

// Full rows joined together put the start of the nth row at 74 * (n - 1), which is how the
// expected positions below are worked out: column 3 of the third row is 2 * 74 + 3 = 151.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(74, ' ');
  return padded;
}

TEST(PhraseSearchTest, FindsTheFirstOccurrenceWithoutRegardToCase) {
  // clang-format off
  const struct Case {
    const char* name;
    std::string text;
    std::string phrase;
    int position;  // -1: not found
    int row;
    int column;
  } cases[] = {
      {"lower case finds capitals",   row("Birthday PARTY at eight"),   "party",    9,  1, 9},
      {"and a capital first letter",  row("Party at eight"),            "pArTy",    0,  1, 0},
      {"the first of two",            row("call Bob") + row("call Ann"), "CALL",    0,  1, 0},
      {"in a later row",              row("") + row("") + row("   tea"), "tea",     151, 3, 3},
      {"at the very end",             "one two",                        "two",      4,  1, 4},
      {"not there",                   row("lunch"),                     "dinner",   -1, 0, 0},
      {"longer than the text",        "tea",                            "teapot",   -1, 0, 0},
      {"only letters fold",           row("A[1]"),                      "a{",       -1, 0, 0},
      {"blanks are characters",       row("lunch at noon"),             "lunch  at", -1, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The hit holds plain numbers and no reference into the search, so it may outlive this
    // temporary PhraseSearch.
    const auto hit = PhraseSearch(c.phrase).find(c.text);
    // Row and column are not compared for a case without a match, so the zeros in the table are
    // fillers.
    if (c.position < 0) {
      EXPECT_FALSE(hit.has_value()) << c.name;
      continue;
    }
    // An ASSERT, because the lines below read through hit; a missing one ends the test here, while
    // a wrong value lets the other cases go on.
    ASSERT_TRUE(hit.has_value()) << c.name;
    EXPECT_EQ(hit->position, static_cast<std::size_t>(c.position)) << c.name;
    EXPECT_EQ(hit->row, c.row) << c.name;
    EXPECT_EQ(hit->column, c.column) << c.name;
  }
}

TEST(PhraseSearchTest, APhraseAcrossARowEndMatchesOnlyWithTheRowsBlanks) {
  // "lunch" split over two rows matches only when the first row is full.
  const std::string full = std::string(70, '.') + "lunc" + row("h at noon");
  // 70 dots and "lunc" fill the 74 columns exactly, so the "h" at position 74 follows directly and
  // the match starts at column 70.
  const auto hit = PhraseSearch("lunch").find(full);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->row, 1);
  EXPECT_EQ(hit->column, 70);
  EXPECT_EQ(hit->marked_row(), 1);
  // With one dot fewer the row has 73 characters and gets one blank, which stands between "lunc"
  // and "h". The phrase must contain that blank to match, as "lunc h" does below.
  const std::string padded = row(std::string(69, '.') + "lunc") + row("h at noon");
  EXPECT_FALSE(PhraseSearch("lunch").find(padded).has_value());
  const std::string with_blanks = row(std::string(69, '.') + "lunc") + "h";
  EXPECT_TRUE(PhraseSearch("lunc h").find(with_blanks).has_value());
}

TEST(PhraseSearchTest, AMatchInTheLastColumnMarksTheFollowingRow) {
  // The "x" is at 74 + 73 = 147, which is row 2, column 73; "yz" opens row 3, the row to be
  // marked.
  const std::string text = row("first") + std::string(73, '.') + "x" + row("yz and more");
  const auto hit = PhraseSearch("XYZ").find(text);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->row, 2);
  EXPECT_EQ(hit->column, 73);
  EXPECT_EQ(hit->marked_row(), 3);
}

TEST(PhraseSearchTest, AnEmptyPhraseMatchesTheFirstCharacterOfAnyText) {
  // The text starts with blanks to show that the hit is position 0 itself and not the first
  // visible character.
  const auto hit = PhraseSearch("").find(row("   text"));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->position, 0u);
  EXPECT_EQ(hit->marked_row(), 1);
  EXPECT_FALSE(PhraseSearch("").find("").has_value());
}

TEST(PhraseSearchTest, AgreesWithAComparisonAtEveryPosition) {
  // The fixed seed gives the same texts and phrases in each run, so a failing trial can be
  // repeated.
  std::mt19937 random(12);
  // Letters in both cases, and bytes that differ from others only in bit
  // 0x20 without being letters.
  std::string letters;
  // Reads letters by reference, so each trial must choose its alphabet before calling this.
  auto random_text = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += letters[random() % letters.size()];
    return text;
  };
  // The reference answer: the lowest matching position, or -1. Adding the phrase's size on the
  // left of the comparison, rather than subtracting it from the text's, keeps the unsigned
  // arithmetic from wrapping when the phrase is longer than the text.
  auto plain_find = [](const std::string& text, const std::string& phrase) -> long {
    for (std::size_t at = 0; at + phrase.size() <= text.size(); ++at) {
      bool same = true;
      for (std::size_t k = 0; k < phrase.size() && same; ++k) {
        same = std::toupper(static_cast<unsigned char>(text[at + k])) ==
               std::toupper(static_cast<unsigned char>(phrase[k]));
      }
      if (same) return static_cast<long>(at);
    }
    return -1;
  };
  for (int trial = 0; trial < 4000; ++trial) {
    // Small alphabets make matches and near misses frequent, which long random texts over many
    // letters would seldom give.
    letters = trial % 2 == 0 ? "abAB " : "aA@`[{ \x80\xa0\xc0\xe0";
    // Lengths of 1 to 200 reach both loops of find(): with fewer than 16 possible starts only the
    // byte-by-byte loop runs, with more the sixteen-byte blocks run first. A phrase of up to 6
    // bytes can also be longer than the text.
    const std::string text = random_text(1 + static_cast<int>(random() % 200));
    const std::string phrase = random_text(1 + static_cast<int>(random() % 6));
    const auto hit = PhraseSearch(phrase).find(text);
    const long expected = plain_find(text, phrase);
    ASSERT_EQ(hit ? static_cast<long>(hit->position) : -1L, expected)
        << "text \"" << text << "\" phrase \"" << phrase << "\"";
  }
}

}  // namespace
