// The find command's phrase search: Horspool's search over letters folded to
// upper case, so that each text is read once and mostly in strides of the
// phrase's length.
#include "notes/phrase_search.h"

#include "records/note_record.h"

namespace {

constexpr std::array<std::uint8_t, 256> kFold = [] {
  std::array<std::uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c)
    fold[c] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return fold;
}();

std::uint8_t fold(char c) { return kFold[static_cast<std::uint8_t>(c)]; }

PhraseHit hit_at(std::size_t position) {
  const auto width = static_cast<std::size_t>(records::kNoteRowWidth);
  return {position, static_cast<int>(position / width) + 1, static_cast<int>(position % width)};
}

}  // namespace

int PhraseHit::marked_row() const { return column == records::kNoteRowWidth - 1 ? row + 1 : row; }

PhraseSearch::PhraseSearch(std::string_view phrase) {
  folded_.reserve(phrase.size());
  for (const char c : phrase) folded_ += static_cast<char>(fold(c));
  const std::size_t m = folded_.size();
  std::array<std::size_t, 256> by_folded;
  by_folded.fill(m);
  for (std::size_t i = 0; i + 1 < m; ++i) by_folded[fold(folded_[i])] = m - 1 - i;
  for (int b = 0; b < 256; ++b) shift_[b] = by_folded[kFold[b]];
}

std::optional<PhraseHit> PhraseSearch::find(std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return text.empty() ? std::nullopt : std::optional(hit_at(0));
  if (text.size() < m) return std::nullopt;
  const char last = folded_[m - 1];
  const std::size_t end = text.size() - m;
  for (std::size_t at = 0; at <= end;) {
    const char window_last = text[at + m - 1];
    if (static_cast<char>(fold(window_last)) == last) {
      std::size_t k = m - 1;
      while (k > 0 && static_cast<char>(fold(text[at + k - 1])) == folded_[k - 1]) --k;
      if (k == 0) return hit_at(at);
    }
    at += shift_[static_cast<std::uint8_t>(window_last)];
  }
  return std::nullopt;
}
