// The find command's phrase search over letters folded to upper case. The
// places where a match may start are found sixteen at a time: those where
// two of the phrase's bytes, the two least common in English text, stand in
// the text with bit 0x20 set in both (which takes each letter in either
// case, and a few other bytes besides); only those are compared byte by
// byte, in order, so the first match is the first occurrence.
#include "notes/phrase_search.h"

#include <cstring>

#include "records/note_record.h"

namespace {

constexpr std::array<std::uint8_t, 256> kFold = [] {
  std::array<std::uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c)
    fold[c] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return fold;
}();

std::uint8_t fold(char c) { return kFold[static_cast<std::uint8_t>(c)]; }

// Sixteen bytes, as the compiler's vector extension (SSE2, NEON) holds them.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

Bytes16 splat(std::uint8_t b) {
  Bytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = b;
  return v;
}

Bytes16 load(const char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How common each byte (bit 0x20 set) is in English text, roughly: letters
// by their share in thousandths, the space most, digits and punctuation
// little, every other byte least.
constexpr std::array<std::uint8_t, 256> kCommon = [] {
  std::array<std::uint8_t, 256> common{};
  const char* letters = "etaoinshrdlcumwfgypbvkjxqz";
  const std::uint8_t shares[] = {127, 91, 82, 75, 70, 67, 63, 61, 60, 43, 40, 28, 28,
                                 24,  24, 22, 20, 20, 19, 15, 10, 8,  2,  2,  1,  1};
  for (int i = 0; i < 26; ++i) common[static_cast<std::uint8_t>(letters[i])] = shares[i];
  for (int d = '0'; d <= '9'; ++d) common[d] = 5;
  common[' '] = 180;
  common['.'] = common[','] = 10;
  return common;
}();

PhraseHit hit_at(std::size_t position) {
  const auto width = static_cast<std::size_t>(records::kNoteRowWidth);
  return {position, static_cast<int>(position / width) + 1, static_cast<int>(position % width)};
}

}  // namespace

int PhraseHit::marked_row() const { return column == records::kNoteRowWidth - 1 ? row + 1 : row; }

PhraseSearch::PhraseSearch(std::string_view phrase) {
  folded_.reserve(phrase.size());
  for (const char c : phrase) folded_ += static_cast<char>(fold(c));
  // The two bytes the places are found by: the least common first, then the
  // least common of the others (the same one when the phrase has one byte).
  auto common = [&](std::size_t i) {
    return kCommon[static_cast<std::uint8_t>(folded_[i] | 0x20)];
  };
  for (std::size_t i = 1; i < folded_.size(); ++i) {
    if (common(i) < common(rare_[0])) rare_[0] = i;
  }
  rare_[1] = rare_[0];
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    if (i != rare_[0] && (rare_[1] == rare_[0] || common(i) < common(rare_[1]))) rare_[1] = i;
  }
}

bool PhraseSearch::matches_at(const char* at) const {
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    if (static_cast<char>(fold(at[i])) != folded_[i]) return false;
  }
  return true;
}

std::optional<PhraseHit> PhraseSearch::find(std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return text.empty() ? std::nullopt : std::optional(hit_at(0));
  if (text.size() < m) return std::nullopt;
  const char* s = text.data();
  const std::size_t starts = text.size() - m + 1;  // the places a match may start
  const Bytes16 case_bit = splat(0x20);
  const std::size_t one = rare_[0];
  const std::size_t other = rare_[1];
  const Bytes16 one_byte = splat(static_cast<std::uint8_t>(folded_[one] | 0x20));
  const Bytes16 other_byte = splat(static_cast<std::uint8_t>(folded_[other] | 0x20));
  std::size_t at = 0;
  for (; at + 16 <= starts; at += 16) {
    const Bytes16 candidates =
        static_cast<Bytes16>(((load(s + at + one) | case_bit) == one_byte) &
                             ((load(s + at + other) | case_bit) == other_byte));
    std::uint64_t half[2];
    std::memcpy(half, &candidates, sizeof half);
    for (std::size_t h = 0; h < 2; ++h) {
      if (half[h] == 0) continue;
      for (std::size_t k = 8 * h; k < 8 * h + 8; ++k) {
        if (candidates[k] != 0 && matches_at(s + at + k)) return hit_at(at + k);
      }
    }
  }
  for (; at < starts; ++at) {
    if (matches_at(s + at)) return hit_at(at);
  }
  return std::nullopt;
}
