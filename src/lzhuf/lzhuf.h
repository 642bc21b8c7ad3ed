// LZHUF decoding: LZSS over a 4096-byte ring with literals, match lengths and
// match positions coded by an adaptive Huffman tree.
//
// A member (or any LZHUF stream) is laid out as:
//   offset 0  4 bytes  expanded length, unsigned little-endian
//   offset 4  ...      bit stream, most significant bit first
// Bits past the end of the stream read as zeros. The decoder writes at most
// the expanded length and never more than its output holds; it reads only
// inside its input. It depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The largest expanded length a font or table member may have.
inline constexpr std::uint32_t kLzhufMaxExpanded = 65535;

// The expanded length in the first four bytes, or nothing when the input is
// shorter than that.
std::optional<std::uint32_t> lzhuf_expanded_length(std::span<const std::uint8_t> input);

// Expands input (its 4-byte header first) into output. Writes
// min(expanded length, output.size()) bytes and returns that count; an input
// without a whole header gives 0.
std::size_t lzhuf_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

// Expands input into a new block of exactly the expanded length; nothing when
// the header is missing or the expanded length exceeds limit.
std::optional<std::vector<std::uint8_t>> lzhuf_decode(std::span<const std::uint8_t> input,
                                                      std::uint32_t limit = kLzhufMaxExpanded);
