// The find command's phrase search over letters folded to upper case. The
// places where a match may start are found sixteen at a time: those whose
// first and last bytes equal the phrase's first and last with bit 0x20 set
// in both (which takes each letter in either case, and a few other bytes
// besides); only those are compared byte by byte, in order, so the first
// match is the first occurrence.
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

bool none(Bytes16 v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) == 0;
}

PhraseHit hit_at(std::size_t position) {
  const auto width = static_cast<std::size_t>(records::kNoteRowWidth);
  return {position, static_cast<int>(position / width) + 1, static_cast<int>(position % width)};
}

}  // namespace

int PhraseHit::marked_row() const { return column == records::kNoteRowWidth - 1 ? row + 1 : row; }

PhraseSearch::PhraseSearch(std::string_view phrase) {
  folded_.reserve(phrase.size());
  for (const char c : phrase) folded_ += static_cast<char>(fold(c));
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
  const Bytes16 first = splat(static_cast<std::uint8_t>(folded_.front() | 0x20));
  const Bytes16 last = splat(static_cast<std::uint8_t>(folded_.back() | 0x20));
  std::size_t at = 0;
  for (; at + 16 <= starts; at += 16) {
    const Bytes16 candidates = static_cast<Bytes16>(((load(s + at) | case_bit) == first) &
                                                    ((load(s + at + m - 1) | case_bit) == last));
    if (none(candidates)) continue;
    for (std::size_t k = 0; k < 16; ++k) {
      if (candidates[k] != 0 && matches_at(s + at + k)) return hit_at(at + k);
    }
  }
  for (; at < starts; ++at) {
    if (matches_at(s + at)) return hit_at(at);
  }
  return std::nullopt;
}
