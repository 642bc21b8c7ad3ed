// Changes of a leaf in its block: the bytes of the leaf after an insertion,
// for each place the entry can go (front, middle, end), for a key that
// shares the copy before it or after it (taking that copy's spelling), one
// between two entries on one copy, free-space keys that never fold; after a
// replacement within the leaf (the bytes a shorter key leaves cleared); and
// a leaf not laid out as encoded, rewritten whole as the decoding path does.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "db/btree.h"
#include "db/btree_check.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

constexpr int kBlock = 64;

struct Slot {
  int offset;
  int length;
  std::int32_t value;
};

// A leaf block that is the tree's only node: leaf marker, no neighbours,
// the entries, zeros, the key bytes packed against the end.
std::vector<std::uint8_t> leaf_block(const std::vector<Slot>& slots, const std::string& keys) {
  std::vector<std::uint8_t> b(kBlock, 0);
  auto put16 = [&](int at, int v) {
    b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v);
    b[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](int at, std::uint32_t v) {
    put16(at, static_cast<int>(v & 0xFFFF));
    put16(at + 2, static_cast<int>(v >> 16));
  };
  put32(0, 0xFFFFFFFFu);
  put16(12, static_cast<int>(slots.size()));
  put16(14, kBlock - static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const int at = 16 + 8 * static_cast<int>(i);
    put16(at, slots[i].offset);
    put16(at + 2, slots[i].length);
    put32(at + 4, static_cast<std::uint32_t>(slots[i].value));
  }
  for (std::size_t i = 0; i < keys.size(); ++i)
    b[kBlock - keys.size() + i] = static_cast<std::uint8_t>(keys[i]);
  return b;
}

std::vector<std::uint8_t> block_one(const std::string& path) {
  const auto file = read_file(path);
  return {file.begin() + kBlock, file.begin() + 2 * kBlock};
}

struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::int32_t>> before;
  std::pair<std::string, std::int32_t> inserted;
  std::vector<Slot> slots;  // the leaf's entries afterwards
  std::string keys;         // its key bytes afterwards
};

TEST(BtreeLeafBlockTest, InsertWritesTheBytesOfTheEncodedLeaf) {
  const std::string fe_a("\xFE" "a"), fe_A("\xFE" "A"), fe_c("\xFE" "c");
  const std::vector<Case> cases = {
      {"at the end", {{"bb", 1}, {"dd", 2}}, {"ff", 3},
       {{58, 2, 1}, {60, 2, 2}, {62, 2, 3}}, "bbddff"},
      {"at the front", {{"bb", 1}, {"dd", 2}}, {"aa", 0},
       {{58, 2, 0}, {60, 2, 1}, {62, 2, 2}}, "aabbdd"},
      {"in the middle", {{"bb", 1}, {"dd", 2}}, {"cc", 5},
       {{58, 2, 1}, {60, 2, 5}, {62, 2, 2}}, "bbccdd"},
      {"keys of other lengths", {{"b", 1}, {"dddd", 2}}, {"cc", 3},
       {{57, 1, 1}, {58, 2, 3}, {60, 4, 2}}, "bccdddd"},
      {"on the copy before, its spelling", {{"bb", 1}, {"dd", 2}, {"ff", 3}}, {"DD", 7},
       {{58, 2, 1}, {60, 2, 2}, {60, 2, 7}, {62, 2, 3}}, "bbddff"},
      {"on the copy after, its spelling", {{"bb", 1}, {"dd", 2}, {"ff", 3}}, {"DD", 1},
       {{58, 2, 1}, {60, 2, 1}, {60, 2, 2}, {62, 2, 3}}, "bbddff"},
      {"between two on one copy", {{"dd", 1}, {"dd", 5}}, {"Dd", 3},
       {{62, 2, 1}, {62, 2, 3}, {62, 2, 5}}, "dd"},
      {"free-space keys never fold", {{fe_a, 1}, {fe_c, 2}}, {fe_A, 3},
       {{58, 2, 3}, {60, 2, 1}, {62, 2, 2}}, fe_A + fe_a + fe_c},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CbtLayer layer;
    const std::string path = dir.path("LEAF.IDX");
    CbtCursor* cursor = cbt_create(path, nullptr, kBlock);
    ASSERT_NE(cursor, nullptr);
    for (const auto& [key, value] : c.before) ASSERT_EQ(cbt_insert(cursor, key, value, true), 1);
    ASSERT_EQ(cbt_insert(cursor, c.inserted.first, c.inserted.second, true), 1);
    const CheckReport report = cbt_check(cursor);
    EXPECT_TRUE(report.ok()) << report.text();
    ASSERT_EQ(cbt_close(cursor), 1);
    EXPECT_EQ(block_one(path), leaf_block(c.slots, c.keys));
  }
}

TEST(BtreeLeafBlockTest, ReplaceInOneLeafWritesTheBytesOfTheEncodedLeaf) {
  struct Replace {
    const char* name;
    std::pair<std::string, std::int32_t> from, to;
    std::vector<Slot> slots;
    std::string keys;
  };
  // Each starts from "bb" 1, "dd" 2, "ff" 3.
  const std::vector<Replace> cases = {
      {"a longer key", {"dd", 2}, {"eee", 9}, {{57, 2, 1}, {59, 3, 9}, {62, 2, 3}}, "bbeeeff"},
      {"a shorter key clears what it leaves", {"dd", 2}, {"c", 2},
       {{59, 2, 1}, {61, 1, 2}, {62, 2, 3}}, "bbcff"},
      {"onto a neighbour's copy", {"dd", 2}, {"FF", 1},
       {{60, 2, 1}, {62, 2, 1}, {62, 2, 3}}, "bbff"},
      {"to the front", {"ff", 3}, {"aa", 3}, {{58, 2, 3}, {60, 2, 1}, {62, 2, 2}}, "aabbdd"},
  };
  for (const Replace& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CbtLayer layer;
    const std::string path = dir.path("LEAF.IDX");
    CbtCursor* cursor = cbt_create(path, nullptr, kBlock);
    ASSERT_NE(cursor, nullptr);
    for (const auto& [key, value] : {std::pair<std::string, int>{"bb", 1}, {"dd", 2}, {"ff", 3}})
      ASSERT_EQ(cbt_insert(cursor, key, value, true), 1);
    ASSERT_EQ(cbt_replace(cursor, c.from.first, c.from.second, c.to.first, c.to.second, true), 1);
    const CheckReport report = cbt_check(cursor);
    EXPECT_TRUE(report.ok()) << report.text();
    ASSERT_EQ(cbt_close(cursor), 1);
    EXPECT_EQ(block_one(path), leaf_block(c.slots, c.keys));
  }
}

TEST(BtreeLeafBlockTest, ALeafNotLaidOutAsEncodedIsEncodedWhole) {
  TempDir dir;
  CbtLayer layer;
  const std::string path = dir.path("LEAF.IDX");
  CbtCursor* cursor = cbt_create(path, nullptr, kBlock);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cbt_insert(cursor, "dd", 1, true), 1);
  ASSERT_EQ(cbt_insert(cursor, "ff", 2, true), 1);
  ASSERT_EQ(cbt_close(cursor), 1);
  // "ff" becomes "DD": two equal keys, each on a copy of its own.
  auto file = read_file(path);
  file[2 * kBlock - 2] = 'D';
  file[2 * kBlock - 1] = 'D';
  write_file(path, file);
  cursor = cbt_open(path, nullptr);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cbt_insert(cursor, "aa", 0, true), 1);
  ASSERT_EQ(cbt_close(cursor), 1);
  // The equal keys now share one copy, spelled as the first of them.
  EXPECT_EQ(block_one(path), leaf_block({{60, 2, 0}, {62, 2, 1}, {62, 2, 2}}, "aadd"));
}

}  // namespace
}  // namespace db::testing
