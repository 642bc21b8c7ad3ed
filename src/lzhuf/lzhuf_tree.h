// The adaptive Huffman model shared by the LZHUF decoder and its encoder:
// the constants of the format, the tree of 627 nodes over 314 symbols
// (256 literals and 58 match lengths), and the tables that code the upper six
// bits of a match position.
//
// Invariants of AdaptiveTree, kept by start(), update() and rebuild():
//  1. freq[0..T-1] never decreases from left to right, and freq[T] = 0xFFFF
//     stops every search to the right.
//  2. son[n] >= T means node n is the leaf of symbol son[n] - T; otherwise the
//     children of n are son[n] and son[n] + 1.
//  3. prnt[k] is the parent of internal node k, prnt[T + c] that of the leaf
//     of symbol c; the root is node R and prnt[R] = 0.
// Every array index the tree forms stays inside its array whatever the bits
// read, so a damaged stream can give wrong bytes but never a wrong access.
#pragma once

#include <array>
#include <cstdint>

namespace print::lzhuf {

inline constexpr int N = 4096;                      // ring buffer size
inline constexpr int F = 60;                        // longest match
inline constexpr int THRESHOLD = 2;                 // a match codes at least THRESHOLD + 1 bytes
inline constexpr int N_CHAR = 256 - THRESHOLD + F;  // 314 symbols
inline constexpr int T = N_CHAR * 2 - 1;            // 627 nodes
inline constexpr int R = T - 1;                     // root node
inline constexpr std::uint16_t MAX_FREQ = 0x8000;   // root frequency that forces a rebuild
inline constexpr int kHeaderSize = 4;  // little-endian expanded length before the bit stream

struct AdaptiveTree {
  std::array<std::uint16_t, T + 1> freq{};
  std::array<std::uint16_t, T> son{};
  std::array<std::uint16_t, T + N_CHAR> prnt{};

  // Every symbol with frequency 1, internal nodes paired left to right.
  void start();
  // Counts one more occurrence of symbol c (0 <= c < N_CHAR), rebuilding the
  // tree first when the root has reached MAX_FREQ.
  void update(int c);
  // Halves the leaf frequencies and builds the tree again from them.
  void rebuild();
  // The code of symbol c: its bits root first (an odd-numbered node is a 1)
  // in path[0..length), length returned. Codes can exceed 16 bits when the
  // frequencies are skewed enough.
  int code_of(int c, std::array<std::uint8_t, T>& path) const;
};

// Position coding: the upper six bits of a position are a code of 3 to 8 bits
// (shorter for nearer positions), the lower six bits follow verbatim.
// position_length[c] and position_code[c] give the code of upper bits c,
// left-aligned in a byte; d_code and d_len decode it from the next byte read.
struct PositionTables {
  std::array<std::uint8_t, 256> d_code{};
  std::array<std::uint8_t, 256> d_len{};
  std::array<std::uint8_t, 64> position_code{};
  std::array<std::uint8_t, 64> position_length{};
};

// Code lengths 3 to 8 cover 1, 3, 8, 12, 24 and 16 of the 64 upper-bit
// values; each code of length L takes 2^(8 - L) consecutive byte values.
constexpr PositionTables make_position_tables() {
  constexpr std::array<int, 6> codes_of_length = {1, 3, 8, 12, 24, 16};
  PositionTables t;
  int code = 0;
  int index = 0;
  for (int k = 0; k < 6; ++k) {
    const int length = 3 + k;
    const int span = 1 << (8 - length);
    for (int n = 0; n < codes_of_length[k]; ++n, ++code) {
      t.position_code[code] = static_cast<std::uint8_t>(index);
      t.position_length[code] = static_cast<std::uint8_t>(length);
      for (int s = 0; s < span; ++s, ++index) {
        t.d_code[index] = static_cast<std::uint8_t>(code);
        t.d_len[index] = static_cast<std::uint8_t>(length);
      }
    }
  }
  return t;
}

inline constexpr PositionTables kPositionTables = make_position_tables();

}  // namespace print::lzhuf
