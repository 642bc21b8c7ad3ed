// Loading entries in one pass (cbt_load) into empty trees and trees that
// hold entries already, with block sizes that make trees of one to several
// levels, equal keys in different letter case and free-space keys: the tree
// afterwards passes the invariant check (open and once closed), holds
// exactly the old and new entries in order, takes ordinary changes, and
// every cursor on the file stands before the first entry without a mark.
// A load that would duplicate an entry changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "db/btree.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

struct LoadCase {
  const char* name;
  int block_size;
  int existing;  // entries inserted one by one first
  int added;     // entries loaded
  int distinct;  // distinct key texts (fewer means equal keys)
  int runs = 0;  // the loaded entries given as this many runs in order; 0: shuffled
};

const LoadCase kCases[] = {
    {"nothing into an empty tree", 512, 0, 0, 1},
    {"one entry into an empty tree", 512, 0, 1, 1},
    {"a leaf's worth", 512, 0, 20, 20},
    {"many into an empty tree", 512, 0, 3000, 3000},
    {"many with equal keys", 512, 0, 3000, 40},
    {"into a tree with entries", 512, 500, 2500, 3000},
    {"nothing into a tree with entries", 512, 700, 0, 700},
    {"small blocks, a tall tree", 64, 200, 1500, 1700},
    {"small blocks, equal keys", 64, 0, 800, 7},
    {"in order", 512, 0, 3000, 3000, 1},
    {"in a few runs in order", 512, 300, 3000, 3000, 5},
    {"in many runs in order", 512, 0, 3000, 3000, 40},
    {"in runs with equal keys", 512, 0, 2000, 30, 3},
};

// Key i: an index number, then a word whose letter case varies with i, so
// that equal keys (as the ordinary comparison sees them) are spelt
// differently; every 50th one is a free-space key, which compares plainly.
std::string key_for(int i, int distinct) {
  const int k = i % distinct;
  if (k % 50 == 49) return std::string("\xfe") + static_cast<char>('a' + k % 26) + "pos";
  std::string key =
      "\x01"
      "entry-" +
      std::to_string(k * 7919 % 100003);
  if (i % 3 == 1) std::transform(key.begin(), key.end(), key.begin(), ::toupper);
  return key;
}

class LoadTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  CbtLayer layer_;
  TempDir dir_;
};

TEST_P(LoadTest, BuildsAValidTreeOfEveryEntry) {
  const LoadCase& c = GetParam();
  const std::string path = dir_.path("load.idx");
  CbtCursor* cursor = cbt_create(path, nullptr, c.block_size);
  ASSERT_NE(cursor, nullptr);
  CbtCursor* other = cbt_open(path, nullptr);
  ASSERT_NE(other, nullptr);
  TreeModel model;
  std::vector<int> order(static_cast<std::size_t>(c.existing + c.added));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (int n = 0; n < c.existing; ++n) {
    const int i = order[static_cast<std::size_t>(n)];
    ASSERT_EQ(cbt_insert(cursor, key_for(i, c.distinct), i, true), 1);
    model.insert({key_for(i, c.distinct), i});
  }
  std::int32_t value = 0;
  if (c.existing > 0) {
    ASSERT_EQ(cbt_last(other, &value), 1);
    ASSERT_EQ(cbt_mark(other), 1);
  }
  std::vector<CbtLoadEntry> added;
  for (int n = c.existing; n < c.existing + c.added; ++n) {
    const int i = order[static_cast<std::size_t>(n)];
    added.push_back({key_for(i, c.distinct), i});
    model.insert({key_for(i, c.distinct), i});
  }
  if (c.runs > 0) {
    // Entry j of the tree's order goes to run j % runs.
    std::sort(added.begin(), added.end(), [](const CbtLoadEntry& a, const CbtLoadEntry& b) {
      return TreeModel::Less()({a.key, a.value}, {b.key, b.value});
    });
    std::vector<CbtLoadEntry> in_runs;
    for (int r = 0; r < c.runs; ++r) {
      for (std::size_t j = static_cast<std::size_t>(r); j < added.size();
           j += static_cast<std::size_t>(c.runs)) {
        in_runs.push_back(added[j]);
      }
    }
    added = std::move(in_runs);
  }
  ASSERT_EQ(cbt_load(cursor, added), 1) << cbt_error;

  const CheckReport report = cbt_check(cursor);
  EXPECT_TRUE(report.ok()) << report.text();
  EXPECT_EQ(report.entries, model.entries.size());
  CbtPosition position, mark;
  ASSERT_TRUE(cbt_position(other, &position, &mark));
  EXPECT_EQ(position.state, kCbtBeforeFirst);
  EXPECT_EQ(mark.state, -1);
  EXPECT_EQ(cbt_goto_mark(other, &value), -1);

  // The entries in order, equal keys sharing the spelling of the first of
  // their run in a node.
  std::vector<std::pair<std::string, std::int32_t>> seen;
  for (int r = cbt_next(other, &value); r == 1; r = cbt_next(other, &value)) {
    seen.emplace_back(*key_of(other), value);
  }
  ASSERT_EQ(seen.size(), model.entries.size());
  auto expected = model.entries.begin();
  for (const auto& [key, v] : seen) {
    EXPECT_EQ(compare_ordinary(key, expected->key), 0) << printable(key);
    EXPECT_EQ(v, expected->value);
    ++expected;
  }

  // Ordinary changes go on from the loaded tree.
  for (int i = 0; i < 200; ++i) {
    const int fresh = c.existing + c.added + i;
    ASSERT_EQ(cbt_insert(cursor, key_for(fresh, c.distinct + 1), fresh, true), 1);
  }
  for (int n = 0; n < std::min<int>(300, static_cast<int>(order.size())); n += 3) {
    const int i = order[static_cast<std::size_t>(n)];
    ASSERT_EQ(cbt_delete(cursor, key_for(i, c.distinct), i), 1) << cbt_error;
  }
  const CheckReport after = cbt_check(cursor);
  EXPECT_TRUE(after.ok()) << after.text();
  ASSERT_EQ(cbt_close(other), 1);
  ASSERT_EQ(cbt_close(cursor), 1);
  const CheckReport closed = cbt_check_file(path);
  EXPECT_TRUE(closed.ok()) << closed.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(LoadRefusal, AnEntryGivenTwiceOrThereAlreadyChangesNothing) {
  CbtLayer layer;
  TempDir dir;
  const std::string path = dir.path("twice.idx");
  CbtCursor* cursor = cbt_create(path, nullptr, 512);
  ASSERT_NE(cursor, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(cbt_insert(cursor, key_for(i, 100), i, true), 1);
  ASSERT_EQ(cbt_close(cursor), 1);
  const auto before = read_file(path);
  cursor = cbt_open(path, nullptr);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cbt_load(cursor, {{key_for(100, 200), 100}, {key_for(5, 100), 5}}), -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateEntry);
  EXPECT_EQ(cbt_load(cursor, {{"\x01"
                               "x",
                               1},
                              {"\x01"
                               "X",
                               1}}),
            -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateEntry);
  EXPECT_EQ(cbt_load(cursor, {{std::string(600, 'k'), 1}}), -1);
  EXPECT_EQ(cbt_error, kCbtEntryTooLarge);
  ASSERT_EQ(cbt_close(cursor), 1);
  EXPECT_EQ(read_file(path), before);
}

}  // namespace
}  // namespace db::testing
