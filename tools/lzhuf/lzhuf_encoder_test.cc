// Tests of the LZHUF encoder: the reference streams byte for byte, and round
// trips through the decoder.
#include "lzhuf/lzhuf_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "lzhuf/lzhuf.h"
#include "lzhuf/lzhuf_fixtures_testing.h"

namespace {

using print::testing::lzhuf_reference_names;
using print::testing::read_file;
using Bytes = std::vector<std::uint8_t>;

TEST(LzhufEncodeTest, MatchesEveryReferenceStream) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  for (const auto& name : lzhuf_reference_names()) {
    SCOPED_TRACE(name);
    const auto input = read_file(fixtures / name);
    const auto expected = read_file(fixtures / (name + ".lzh"));
    const auto encoded = tools::lzhuf_encode(input);
    // A size mismatch ends the whole test here, leaving the later names unchecked, while a content
    // mismatch in the next check is recorded and the loop goes on.
    ASSERT_EQ(encoded.size(), expected.size());
    EXPECT_TRUE(encoded == expected);
  }
}

// The standard fixes the output of mt19937 for a given seed, so equal arguments give equal bytes
// on each run. Values lie in 0 to alphabet - 1 (an alphabet of 4 gives 0 to 3); alphabet must not
// be 0, as it is the divisor.
Bytes random_bytes(std::size_t size, unsigned seed, int alphabet = 256) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(random() % alphabet);
  return out;
}

// A block repeated until size: matches at exactly the block's distance.
Bytes repeated(const Bytes& block, std::size_t size) {
  // The block must not be empty unless size is 0. The last copy is cut at size: a block of 4035
  // bytes and a size of 20000 give four whole copies and 3860 bytes more.
  Bytes out;
  while (out.size() < size) out.push_back(block[out.size() % block.size()]);
  return out;
}

TEST(LzhufEncodeTest, RoundTripsThroughTheDecoder) {
  struct Case {
    const char* what;
    Bytes input;
  };
  Bytes mixed;
  // Even rounds add 2500 bytes of text, odd ones 3000 of noise seeded by k, so the noise differs
  // from round to round. The loop ends after k = 23 with 66000 bytes, and the resize drops the
  // last 465.
  for (int k = 0; mixed.size() < 65535; ++k) {
    const auto part = k % 2 ? random_bytes(3000, k) : repeated({'t', 'e', 'x', 't', ' '}, 2500);
    mixed.insert(mixed.end(), part.begin(), part.end());
  }
  mixed.resize(65535);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {'A'}},
      {"one blank", {' '}},
      {"three bytes", {0, 1, 2}},
      {"a longest match and one more", Bytes(61, 'a')},
      {"blanks that match the initial ring", Bytes(4100, ' ')},
      {"65,535 equal bytes", Bytes(65535, 0xFF)},
      {"65,535 bytes of text and noise", mixed},
      {"small alphabet, many short matches", random_bytes(65535, 3, 4)},
      {"random bytes, mostly literals", random_bytes(65535, 5)},
      {"matches at the largest distance", repeated(random_bytes(4035, 9), 20000)},
      {"blocks just beyond the window", repeated(random_bytes(4097, 10), 20000)},
      {"longer than a font member", random_bytes(100000, 12, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto encoded = tools::lzhuf_encode(c.input);
    ASSERT_GE(encoded.size(), 4u);
    EXPECT_EQ(lzhuf_expanded_length(encoded), c.input.size());
    if (c.input.empty()) {
      EXPECT_EQ(encoded.size(), 4u);
    }
    const auto decoded = lzhuf_decode(std::span<const std::uint8_t>(encoded), 0xFFFFFFFF);
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(*decoded == c.input);
  }
}

TEST(LzhufEncodeTest, RepeatsCompressAndNoiseGrowsOnlySlightly) {
  EXPECT_LT(tools::lzhuf_encode(Bytes(65535, 'x')).size(), 2000u);
  const auto noise = random_bytes(40000, 21);
  // The allowance is one percent, length header included: 40000 bytes must encode to fewer than
  // 40400.
  EXPECT_LT(tools::lzhuf_encode(noise).size(), noise.size() + noise.size() / 100);
}

}  // namespace
