// Insertion, deletion and replacement: block allocation and reuse, filling
// leaves by shifting before splitting, shared key bytes, merging only below
// three quarters, cursors following changes made through other cursors, the
// limits on keys, and the free-space keys' plain ordering.
#include <gtest/gtest.h>

#include "db/btree.h"
#include "db/btree_check.h"
#include "db/btree_format.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

struct LeafInfo {
  std::uint32_t block;
  int count;
  int key_start;
};

std::vector<LeafInfo> leaves(CbtCursor* cursor) {
  CbtHeader header;
  cbt_header(cursor, &header);
  std::vector<LeafInfo> out;
  PoolFile* file = cbt_pool_file(cursor);
  for (std::uint32_t b = header.first_leaf; b != 0;) {
    std::uint8_t* data = pool_get_block(file, b);
    btree::NodeView v{data};
    out.push_back({b, v.count(), v.key_start()});
    std::uint32_t next = v.next();
    pool_release(file, data);
    b = next;
  }
  return out;
}

std::string key_of_width(int i, int width) {
  std::string digits = std::to_string(100000 + i);
  std::string key = "\x01" + digits;
  key.resize(static_cast<std::size_t>(width), 'k');
  return key;
}

class BtreeUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { cursor_ = cbt_create(path_, nullptr, 512); }
  void TearDown() override {
    if (cursor_) {
      CheckReport report = cbt_check(cursor_);
      EXPECT_TRUE(report.ok()) << report.text();
      EXPECT_EQ(cbt_close(cursor_), 1);
    }
  }
  CbtHeader header() {
    CbtHeader h;
    cbt_header(cursor_, &h);
    return h;
  }

  TempDir dir_;
  CbtLayer layer_;
  std::string path_ = dir_.path("UPD.IDX");
  CbtCursor* cursor_ = nullptr;
};

TEST_F(BtreeUpdateTest, EmptiedTreeFreesItsLeafAndReusesIt) {
  ASSERT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "only",
                       1, false),
            1);
  EXPECT_EQ(header().root, 1u);
  ASSERT_EQ(cbt_delete(cursor_,
                       "\x01"
                       "only",
                       1),
            1);
  CbtHeader h = header();
  EXPECT_EQ(h.root, 0u);
  EXPECT_EQ(h.first_leaf, 0u);
  EXPECT_EQ(h.last_leaf, 0u);
  EXPECT_EQ(h.height, 0);
  EXPECT_EQ(h.free_list, 1u);
  ASSERT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "again",
                       2, false),
            1);
  h = header();
  EXPECT_EQ(h.root, 1u);
  EXPECT_EQ(h.free_list, 0u);
  EXPECT_EQ(h.highest_block, 1u);
}

TEST_F(BtreeUpdateTest, AscendingKeysFillLeavesBeforeSplitting) {
  // 40-byte keys: ten entries of 48 bytes fill the 496 bytes of a leaf.
  for (int i = 0; i < 95; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 40), i, false), 1);
  auto list = leaves(cursor_);
  ASSERT_GE(list.size(), 2u);
  // Every leaf but the last is full: the shift into the left sibling runs
  // before any split.
  // (The last split leaves its left half to be topped up by later shifts.)
  for (std::size_t i = 0; i + 2 < list.size(); ++i) EXPECT_EQ(list[i].count, 10) << "leaf " << i;
  EXPECT_LE(list.size(), 11u);
}

TEST_F(BtreeUpdateTest, SplitsBalanceBytesAndShiftsFillTheLeftSibling) {
  // Entries of 48 bytes, ten to a leaf. The full root leaf splits 5 / 6
  // (bytes balanced, the new entry counted on the right); later overflows
  // of the last leaf push entries into its left sibling until that is full.
  struct Step {
    int entries;
    std::vector<int> counts;
  };
  const std::vector<Step> steps = {{10, {10}},       {11, {5, 6}},   {15, {5, 10}},
                                   {16, {6, 10}},    {20, {10, 10}}, {21, {10, 5, 6}},
                                   {26, {10, 6, 10}}};
  int inserted = 0;
  for (const auto& step : steps) {
    for (; inserted < step.entries; ++inserted)
      ASSERT_EQ(cbt_insert(cursor_, key_of_width(inserted, 40), inserted, false), 1);
    std::vector<int> counts;
    for (const auto& leaf : leaves(cursor_)) counts.push_back(leaf.count);
    EXPECT_EQ(counts, step.counts) << "after " << step.entries << " entries";
  }
}

TEST_F(BtreeUpdateTest, EqualKeysShareOneCopy) {
  const std::string key =
      "\x01"
      "SMITH";
  for (int v = 0; v < 5; ++v) ASSERT_EQ(cbt_insert(cursor_, key, v, true), 1);
  ASSERT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "smith",
                       9, true),
            1);  // folds equal: shares
  auto list = leaves(cursor_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].count, 6);
  EXPECT_EQ(list[0].key_start, 512 - static_cast<int>(key.size()));
  // Both spellings read back as the first one stored.
  std::int32_t value = 9;
  ASSERT_EQ(cbt_find_exact(cursor_,
                           "\x01"
                           "smith",
                           &value),
            kCbtFoundExact);
  EXPECT_EQ(testing::key_of(cursor_), key);
}

TEST_F(BtreeUpdateTest, DuplicateCodes) {
  ASSERT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "name",
                       1, false),
            1);
  EXPECT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "NAME",
                       2, false),
            -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateKey);
  EXPECT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "NAME",
                       1, true),
            -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateEntry);
  EXPECT_EQ(cbt_insert(cursor_,
                       "\x01"
                       "NAME",
                       2, true),
            1);
}

TEST_F(BtreeUpdateTest, RefusedDuplicateIsFoundAcrossALeafBoundary) {
  // Fill two leaves, then ask for an equal key whose place is at the end of
  // the first leaf while the equal key starts the second.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 40), 10, false), 1);
  auto list = leaves(cursor_);
  ASSERT_EQ(list.size(), 2u);
  std::int32_t value = 0;
  ASSERT_EQ(cbt_last(cursor_, &value), 1);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(cbt_prev(cursor_, &value), 1);
  CbtPosition at;
  cbt_position(cursor_, &at);
  ASSERT_EQ(at.index, 0);  // the first entry of the second leaf
  std::string first_of_second = *testing::key_of(cursor_);
  EXPECT_EQ(cbt_insert(cursor_, first_of_second, 3, false), -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateKey);
}

TEST_F(BtreeUpdateTest, MergesOnlyWhenTheTwoFitBelowThreeQuarters) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 40), i, false), 1);
  ASSERT_EQ(leaves(cursor_).size(), 2u);
  // The second leaf drops to 3 entries: underfull, but the first is full.
  for (int i = 19; i >= 13; --i) ASSERT_EQ(cbt_delete(cursor_, key_of_width(i, 40), i), 1);
  auto list = leaves(cursor_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].count, 3);
  // Emptying the first leaf down to 5 keeps both (8 entries take 400 bytes);
  // at 4 the two take 7 * 48 + 16 = 352, below 372, and merge.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(cbt_delete(cursor_, key_of_width(i, 40), i), 1);
  EXPECT_EQ(leaves(cursor_).size(), 2u);
  ASSERT_EQ(cbt_delete(cursor_, key_of_width(5, 40), 5), 1);
  list = leaves(cursor_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].count, 7);
  EXPECT_EQ(header().height, 1);  // the root collapsed onto the leaf
  EXPECT_NE(header().free_list, 0u);
}

TEST_F(BtreeUpdateTest, CursorsFollowChangesMadeThroughOthers) {
  CbtCursor* other = cbt_open(path_, nullptr);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 8), i, false), 1);
  std::int32_t value = 1;
  ASSERT_EQ(cbt_find_exact(other, key_of_width(1, 8), &value), 2);
  ASSERT_EQ(cbt_mark(other), 1);
  value = 3;
  ASSERT_EQ(cbt_find_exact(cursor_, key_of_width(3, 8), &value), 2);
  // Deleting the entry another cursor stands on puts it on the next entry.
  ASSERT_EQ(cbt_delete(cursor_, key_of_width(1, 8), 1), 1);
  EXPECT_EQ(cbt_value(other, &value), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(cbt_goto_mark(other, &value), 1);
  EXPECT_EQ(value, 2);
  // A cursor on another entry of the leaf stays on its entry.
  EXPECT_EQ(cbt_value(cursor_, &value), 1);
  EXPECT_EQ(value, 3);
  // Deleting the last entry leaves a cursor on it after the last entry.
  ASSERT_EQ(cbt_find_exact(other, key_of_width(4, 8), &(value = 4)), 2);
  ASSERT_EQ(cbt_delete(cursor_, key_of_width(4, 8), 4), 1);
  EXPECT_EQ(cbt_value(other, &value), kCbtAfterLast);
  // Many insertions (splits, shifts, new roots) keep both on their entries.
  for (int i = 100; i < 400; ++i) ASSERT_EQ(cbt_insert(other, key_of_width(i, 30), i, false), 1);
  EXPECT_EQ(cbt_value(cursor_, &value), 1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(testing::key_of(cursor_), key_of_width(3, 8));
  EXPECT_EQ(cbt_close(other), 1);
}

TEST_F(BtreeUpdateTest, ReplaceWithItselfStepsTheCallingCursor) {
  CbtCursor* other = cbt_open(path_, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 8), i, false), 1);
  std::int32_t value = 1;
  ASSERT_EQ(cbt_find_exact(cursor_, key_of_width(1, 8), &value), 2);
  ASSERT_EQ(cbt_find_exact(other, key_of_width(1, 8), &(value = 1)), 2);
  EXPECT_EQ(cbt_replace(cursor_, key_of_width(1, 8), 1, key_of_width(1, 8), 1, false), 1);
  EXPECT_EQ(cbt_value(cursor_, &value), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(cbt_value(other, &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(cbt_close(other), 1);
}

TEST_F(BtreeUpdateTest, ReplaceMovesAnEntryAndItsCursorsToTheFollower) {
  for (int i = 0; i < 40; ++i) ASSERT_EQ(cbt_insert(cursor_, key_of_width(i, 40), i, false), 1);
  std::int32_t value = 5;
  ASSERT_EQ(cbt_find_exact(cursor_, key_of_width(5, 40), &value), 2);
  // Into another leaf.
  ASSERT_EQ(cbt_replace(cursor_, key_of_width(5, 40), 5, key_of_width(35, 40), 77, false), -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateKey);
  ASSERT_EQ(cbt_replace(cursor_, key_of_width(5, 40), 5, key_of_width(35, 40), 77, true), 1);
  EXPECT_EQ(cbt_value(cursor_, &value), 1);
  EXPECT_EQ(value, 6);
  // Within one leaf, changing only the value.
  ASSERT_EQ(cbt_replace(cursor_, key_of_width(6, 40), 6, key_of_width(6, 40), 60, false), 1);
  EXPECT_EQ(cbt_value(cursor_, &value), 1);
  EXPECT_EQ(value, 7);
  value = 60;
  EXPECT_EQ(cbt_find_exact(cursor_, key_of_width(6, 40), &value), 2);
  EXPECT_EQ(cbt_replace(cursor_, key_of_width(5, 40), 5,
                        "\x01"
                        "x",
                        1, true),
            -1);
  EXPECT_EQ(cbt_error, kCbtNotFound);
  EXPECT_EQ(cbt_replace(cursor_, key_of_width(6, 40), 60, key_of_width(7, 40), 7, true), -1);
  EXPECT_EQ(cbt_error, kCbtDuplicateEntry);
}

TEST_F(BtreeUpdateTest, KeyLengthLimit) {
  std::string longest(484, 'k');
  longest[0] = '\x01';
  EXPECT_EQ(cbt_insert(cursor_, longest, 1, false), 1);
  std::string too_long(485, 'k');
  EXPECT_EQ(cbt_insert(cursor_, too_long, 1, false), -1);
  EXPECT_EQ(cbt_error, kCbtEntryTooLarge);
  EXPECT_EQ(cbt_replace(cursor_, longest, 1, too_long, 1, false), -1);
  EXPECT_EQ(cbt_error, kCbtEntryTooLarge);
  // A second longest key needs a second leaf and a root above them.
  longest.back() = 'l';
  EXPECT_EQ(cbt_insert(cursor_, longest, 2, false), 1);
  EXPECT_EQ(header().height, 2);
}

TEST(BtreeSmallBlockTest, EntryLargerThanAnEmptyNodeFailsCleanly) {
  TempDir dir;
  CbtLayer layer;
  std::string path = dir.path("TINY.IDX");
  CbtCursor* c = cbt_create(path, nullptr, 37);
  ASSERT_NE(c, nullptr);
  // The directory entry of "Physical Index" (16 bytes) cannot fit 21 bytes.
  EXPECT_EQ(cbt_insert(c, std::string("\0Physical Index\0", 16), 0, false), -1);
  EXPECT_EQ(cbt_error, kCbtEntryTooLarge);
  CbtHeader h;
  cbt_header(c, &h);
  EXPECT_EQ(h.highest_block, 0u);
  // Keys that fit an internal entry (12 + 9 bytes) work.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(cbt_insert(c, "\x01" + std::to_string(i), i, false), 1);
  CheckReport report = cbt_check(c);
  EXPECT_TRUE(report.ok()) << report.text();
  EXPECT_EQ(report.entries, 30u);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeUpdateTest, FreeSpaceKeysNeverFoldThroughAnOrdinaryCursor) {
  // Two lengths of free blocks differing by 0x20 in one byte.
  const std::string a("\xff\x00\x41", 3), b("\xff\x00\x61", 3);
  ASSERT_EQ(cbt_insert(cursor_, b, 100, false), 1);
  ASSERT_EQ(cbt_insert(cursor_, a, 200, false), 1);  // not an equal key
  std::int32_t value = 0;
  ASSERT_EQ(cbt_find(cursor_, "\xff", &value), kCbtFoundGreater);
  EXPECT_EQ(testing::key_of(cursor_), a);
  EXPECT_EQ(value, 200);
  ASSERT_EQ(cbt_next(cursor_, &value), 1);
  EXPECT_EQ(testing::key_of(cursor_), b);  // its own copy, not a's bytes
  auto list = leaves(cursor_);
  EXPECT_EQ(list[0].key_start, 512 - 6);
}

TEST(BtreeFreeSpaceTest, FreeSpaceCursorKeepsIndexKeysInOrdinaryOrder) {
  // Index keys whose plain order differs from the ordinary one ('_' sorts
  // after letters ordinarily, before lower case plainly) and free-space
  // keys, which the free-space cursor adds: its splits and shifts move index
  // keys about and put index-key separators into their parents.
  TempDir dir;
  CbtLayer layer;
  std::string path = dir.path("MIX.IDX");
  CbtCursor* index = cbt_create(path, nullptr, 128);
  CbtCursor* free_space = cbt_open(path, compare_plain);
  const char letters[] = "aA_bB";
  unsigned state = 7;
  auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) % 5; };
  for (int i = 0; i < 400; ++i) {
    std::string k = "\x03";
    for (int j = 0; j < 12; ++j) k.push_back(letters[next()]);
    ASSERT_EQ(cbt_insert(index, k, i, true), 1);
    std::string f("\xfe\x00", 2);
    f.push_back(static_cast<char>(i / 256));
    f.push_back(static_cast<char>(i % 256));
    ASSERT_EQ(cbt_insert(free_space, f, i, false), 1);
  }
  CheckReport report = cbt_check(index);
  EXPECT_TRUE(report.ok()) << report.text();
  EXPECT_EQ(report.entries, 800u);
  EXPECT_EQ(cbt_close(free_space), 1);
  EXPECT_EQ(cbt_close(index), 1);
}

TEST(BtreePersistenceTest, ReopenGivesTheSameTreeAndUnflushedHeaderIsStale) {
  TempDir dir;
  CbtLayer layer;
  std::string path = dir.path("KEEP.IDX");
  CbtCursor* c = cbt_create(path, nullptr, 0);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(cbt_insert(c, key_of_width(i * 7 % 300, 20), i, false), 1);
  // Nothing flushed yet: the header on disk still describes an empty tree
  // while the file has grown.
  auto bytes = testing::read_file(path);
  CbtHeader on_disk;
  ASSERT_TRUE(btree::decode_header(bytes, &on_disk));
  EXPECT_EQ(on_disk.root, 0u);
  EXPECT_GT(bytes.size(), (on_disk.highest_block + 1u) * 512u);
  EXPECT_FALSE(cbt_check_file(path).ok());
  auto before = testing::walk(path);
  ASSERT_EQ(before.size(), 300u);
  ASSERT_EQ(cbt_close(c), 1);
  CheckReport report = cbt_check_file(path);
  EXPECT_TRUE(report.ok()) << report.text();
  ASSERT_EQ(cbt_shutdown(), 1);
  ASSERT_EQ(cbt_init(5, 512), 1);
  auto after = testing::walk(path);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value);
  }
}

}  // namespace
}  // namespace db::testing
