// Tests of the LZHUF decoder against the reference streams, and of what it
// does with short, truncated and damaged input.
#include "lzhuf/lzhuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lzhuf/lzhuf_fixtures_testing.h"
#include "lzhuf/lzhuf_tree.h"

namespace {

using print::testing::lzhuf_reference_names;
using print::testing::read_file;
namespace lz = print::lzhuf;

TEST(LzhufDecodeTest, ReproducesEveryReferenceStream) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  for (const auto& name : lzhuf_reference_names()) {
    SCOPED_TRACE(name);
    const auto expected = read_file(fixtures / name);
    const auto stream = read_file(fixtures / (name + ".lzh"));
    const auto decoded = lzhuf_decode(std::span<const std::uint8_t>(stream));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(*decoded == expected) << "decoded " << decoded->size() << " bytes";
    // The tree and the ring start afresh on every call.
    EXPECT_EQ(lzhuf_decode(std::span<const std::uint8_t>(stream)), decoded);
  }
}

TEST(LzhufDecodeTest, StopsAtTheEndOfASmallerOutput) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  const auto expected = read_file(fixtures / "text.txt");
  const auto stream = read_file(fixtures / "text.txt.lzh");
  // Sizes that end inside a match as well as between symbols.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{77}, std::size_t{4099}, expected.size() - 1}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> out(size + 16, 0xAA);
    EXPECT_EQ(lzhuf_decode(stream, std::span<std::uint8_t>(out).first(size)), size);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<long>(size), expected.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(size), out.end(),
                            [](std::uint8_t b) { return b == 0xAA; }));
  }
}

TEST(LzhufDecodeTest, HeaderDecidesTheLength) {
  struct Case {
    std::vector<std::uint8_t> input;
    std::optional<std::size_t> size;  // nothing: no block
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{0x05, 0x00, 0x00}, std::nullopt},         // header cut short
      {{0x00, 0x00, 0x00, 0x00}, 0},              // empty member
      {{0x00, 0x00, 0x00, 0x00, 0x12, 0x34}, 0},  // stream ignored
      {{0x03, 0x00, 0x00, 0x00}, 3},              // no stream: zero bits
      {{0xFF, 0xFF, 0x00, 0x00}, 65535},          // the limit itself
      {{0x00, 0x00, 0x01, 0x00}, std::nullopt},   // 65,536 is too long
      {{0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    const auto out = lzhuf_decode(std::span<const std::uint8_t>(c.input));
    ASSERT_EQ(out.has_value(), c.size.has_value());
    if (out) {
      EXPECT_EQ(out->size(), *c.size);
    }
  }
  const std::vector<std::uint8_t> big = {0x00, 0x00, 0x02, 0x00};
  EXPECT_EQ(lzhuf_decode(std::span<const std::uint8_t>(big), 0x20000)->size(), 0x20000u);
}

TEST(LzhufDecodeTest, AllZeroBitsDecodeToTheSameBytesEveryTime) {
  // With nothing but zero bits, the leftmost leaf is read each time; the
  // output is well defined and the same on every call.
  const std::vector<std::uint8_t> header = {0x00, 0x10, 0x00, 0x00};
  const auto first = lzhuf_decode(std::span<const std::uint8_t>(header));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), 0x1000u);
  EXPECT_EQ(lzhuf_decode(std::span<const std::uint8_t>(header)), first);
}

TEST(LzhufDecodeTest, TruncatedAndDamagedStreamsStayInsideTheirBuffers) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  for (const char* name : {"text.txt", "big.bin", "allbytes.bin"}) {
    SCOPED_TRACE(name);
    const auto expected = read_file(fixtures / name);
    const auto stream = read_file(fixtures / (std::string(name) + ".lzh"));
    // Truncated: exactly the stream's bytes are handed over (no slack after
    // them for the sanitizer to miss), the rest reads as zero bits.
    for (std::size_t keep = 4; keep < stream.size(); keep += 997) {
      std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(keep));
      const auto out = lzhuf_decode(std::span<const std::uint8_t>(cut));
      ASSERT_TRUE(out.has_value());
      ASSERT_EQ(out->size(), expected.size());
    }
    // Damaged: random bytes of the stream overwritten.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
      auto bad = stream;
      for (int n = 0; n < 8; ++n) {
        bad[4 + random() % (bad.size() - 4)] = static_cast<std::uint8_t>(random());
      }
      const auto out = lzhuf_decode(std::span<const std::uint8_t>(bad));
      ASSERT_TRUE(out.has_value());
      ASSERT_EQ(out->size(), expected.size());
    }
  }
}

TEST(LzhufPositionTablesTest, CodeLengthsAndCodesFollowThePublishedRuns) {
  struct Run {
    int first, last, length, first_code;
  };
  const Run runs[] = {{0, 31, 3, 0},     {32, 79, 4, 1},    {80, 143, 5, 4},
                      {144, 191, 6, 12}, {192, 239, 7, 24}, {240, 255, 8, 48}};
  const auto& t = lz::kPositionTables;
  for (const auto& run : runs) {
    for (int i = run.first; i <= run.last; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.d_len[i], run.length);
      EXPECT_EQ(t.d_code[i], run.first_code + ((i - run.first) >> (8 - run.length)));
    }
  }
  EXPECT_EQ(t.d_code[255], 63);
  // The encoder's tables are the inverse: each code starts where d_code does.
  for (int code = 0; code < 64; ++code) {
    EXPECT_EQ(t.d_code[t.position_code[code]], code);
    EXPECT_EQ(t.d_len[t.position_code[code]], t.position_length[code]);
    if (t.position_code[code] > 0) {
      EXPECT_EQ(t.d_code[t.position_code[code] - 1], code - 1);
    }
  }
}

// Walks the whole tree and checks the invariants its header lists.
void expect_tree_sound(const lz::AdaptiveTree& tree) {
  ASSERT_EQ(tree.freq[lz::T], 0xFFFF);
  ASSERT_EQ(tree.prnt[lz::R], 0);
  std::vector<int> leaves_seen(lz::N_CHAR, 0);
  for (int n = 0; n < lz::T; ++n) {
    if (n + 1 < lz::T) {
      ASSERT_LE(tree.freq[n], tree.freq[n + 1]) << "node " << n;
    }
    const int s = tree.son[n];
    if (s >= lz::T) {
      ASSERT_LT(s - lz::T, lz::N_CHAR);
      ++leaves_seen[s - lz::T];
      ASSERT_EQ(tree.prnt[s], n);
    } else {
      ASSERT_LT(s + 1, n) << "children come before their parent";
      ASSERT_EQ(tree.prnt[s], n);
      ASSERT_EQ(tree.prnt[s + 1], n);
      ASSERT_EQ(tree.freq[n], tree.freq[s] + tree.freq[s + 1]) << "node " << n;
    }
  }
  for (int c = 0; c < lz::N_CHAR; ++c) ASSERT_EQ(leaves_seen[c], 1) << "symbol " << c;
}

TEST(LzhufTreeTest, StaysSoundThroughUpdatesAndRebuilds) {
  lz::AdaptiveTree tree;
  tree.start();
  expect_tree_sound(tree);
  ASSERT_EQ(tree.freq[lz::R], lz::N_CHAR);
  // Skewed symbols so that nodes swap often; enough updates for several rebuilds.
  std::mt19937 random(11);
  int rebuilds = 0;
  for (int n = 0; n < 150000; ++n) {
    const int c = static_cast<int>(random() % 40 == 0 ? random() % lz::N_CHAR : random() % 12);
    const bool full = tree.freq[lz::R] == lz::MAX_FREQ;
    tree.update(c);
    if (full) {
      ++rebuilds;
      expect_tree_sound(tree);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GE(rebuilds, 3);
  expect_tree_sound(tree);
}

TEST(LzhufTreeTest, CodesWalkFromTheRootToTheirLeafEvenPastSixteenBits) {
  lz::AdaptiveTree tree;
  tree.start();
  // The 305 symbols left at 1 make a subtree of weight 305; nine symbols
  // counted so that each one is always one more than the larger of the
  // previous symbol and the chain two steps back join that subtree one after
  // the other, a chain that puts it more than 16 nodes deep.
  std::vector<std::uint32_t> chain = {305};  // weight of the chain after each step
  std::uint32_t last = 305;
  for (int c = 305; c < lz::N_CHAR; ++c) {
    const std::uint32_t two_back = chain.size() >= 2 ? chain[chain.size() - 2] : 0;
    const std::uint32_t count = std::max(last, two_back) + 1;
    for (std::uint32_t n = 1; n < count; ++n) tree.update(c);
    chain.push_back(chain.back() + count);
    last = count;
  }
  ASSERT_LT(tree.freq[lz::R], lz::MAX_FREQ);
  int longest = 0;
  std::array<std::uint8_t, lz::T> path;
  for (int c = 0; c < lz::N_CHAR; ++c) {
    const int length = tree.code_of(c, path);
    longest = std::max(longest, length);
    // Decoding walks the same bits down from the root.
    int node = tree.son[lz::R];
    int used = 0;
    while (node < lz::T) {
      ASSERT_LT(used, length) << "symbol " << c;
      node = tree.son[node + path[used++]];
    }
    ASSERT_EQ(used, length) << "symbol " << c;
    ASSERT_EQ(node - lz::T, c);
  }
  EXPECT_GT(longest, 16);
}

}  // namespace
