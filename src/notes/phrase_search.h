// The phrase search of the find command: where a phrase first occurs in a
// note's text, with letters compared without regard to case (the ASCII
// letters, as the phrase prompt takes only printable ASCII), and the row of
// the text that the find viewer marks for it.
//
// Positions count the text's characters from 0; rows are the text's rows of
// 74 characters, counted from 1. An empty phrase occurs at the first
// character of every text that has one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PhraseHit {
  std::size_t position = 0;
  int row = 1;     // 1-based row of the first character
  int column = 0;  // 0-73

  // The row the viewer marks: the hit's row, or the next one when the match
  // starts in the row's last column (where the phrase goes on).
  int marked_row() const;
};

class PhraseSearch {
 public:
  explicit PhraseSearch(std::string_view phrase);

  // The first occurrence in the text, nothing when there is none.
  std::optional<PhraseHit> find(std::string_view text) const;

  const std::string& phrase() const { return folded_; }

 private:
  // Whether the phrase's bytes start at `at` (all of them there).
  bool matches_at(const char* at) const;

  std::string folded_;  // upper case
  // The two places in the phrase whose bytes a match is first looked for by.
  std::size_t rare_[2] = {0, 0};
};
