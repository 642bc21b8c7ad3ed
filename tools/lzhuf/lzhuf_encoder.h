// The LZHUF encoder used at build time to compress the key name table and the
// font library's members (the program itself only decodes). It follows the
// widely published LZHUF encoder step for step, so its output is the same
// byte stream: a 4-byte little-endian input length, then the bit stream, its
// last byte padded with zero bits. An empty input gives the 4 bytes alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

// longest_code, when given, receives the most bits one symbol took.
std::vector<std::uint8_t> lzhuf_encode(std::span<const std::uint8_t> input,
                                       int* longest_code = nullptr);

}  // namespace tools
