// Links read from a damaged index file that run in a circle: a walk along
// the leaves in either direction, and the free list handing out blocks,
// end with an error instead of running forever or reusing a block in use.
#include <gtest/gtest.h>

#include <cstdio>

#include "db/btree.h"
#include "db/btree_format.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

using btree::get32;
using btree::put32;

class BtreeCycleTest : public ::testing::Test {
 protected:
  // A tree of several leaves, closed.
  void SetUp() override {
    CbtCursor* c = cbt_create(path_, nullptr, 128);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 60; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "\x01key%03d", i);
      ASSERT_EQ(cbt_insert(c, key, i, false), 1);
    }
    ASSERT_EQ(cbt_close(c), 1);
    bytes_ = read_file(path_);
    ASSERT_TRUE(btree::decode_header(bytes_, &header_));
    ASSERT_GE(header_.height, 2);
  }
  std::uint8_t* block(std::uint32_t n) { return bytes_.data() + n * header_.block_size; }
  // Walks with cbt_next (or cbt_prev) until it stops; the last result.
  int walk(bool forward, int* steps) {
    CbtCursor* c = cbt_open(path_, nullptr);
    EXPECT_NE(c, nullptr);
    std::int32_t value = 0;
    int r = forward ? cbt_next(c, &value) : cbt_last(c, &value);
    for (*steps = 1; r == 1 && *steps < 100000; ++*steps) {
      r = forward ? cbt_next(c, &value) : cbt_prev(c, &value);
    }
    cbt_close(c);
    return r;
  }

  TempDir dir_;
  CbtLayer layer_;
  std::string path_ = dir_.path("CYCLE.IDX");
  std::vector<std::uint8_t> bytes_;
  CbtHeader header_;
};

TEST_F(BtreeCycleTest, LeafLinksInACircleEndTheWalkInEitherDirection) {
  int steps = 0;
  EXPECT_EQ(walk(true, &steps), kCbtAfterLast);
  EXPECT_EQ(steps, 61);
  EXPECT_EQ(walk(false, &steps), kCbtBeforeFirst);

  // The last leaf leads back to the first, the first back to the last.
  put32(block(header_.last_leaf) + 8, header_.first_leaf);
  put32(block(header_.first_leaf) + 4, header_.last_leaf);
  write_file(path_, bytes_);
  EXPECT_EQ(walk(true, &steps), -1);
  EXPECT_EQ(cbt_error, kCbtLinkCycle);
  EXPECT_LT(steps, 60 * static_cast<int>(header_.highest_block));
  EXPECT_EQ(walk(false, &steps), -1);
  EXPECT_EQ(cbt_error, kCbtLinkCycle);
  EXPECT_FALSE(cbt_check_file(path_).ok());
}

TEST_F(BtreeCycleTest, GoingBackAndForthOverOneLinkIsNoCircle) {
  CbtCursor* c = cbt_open(path_, nullptr);
  std::int32_t value = 0;
  ASSERT_EQ(cbt_find(c, "\x01key030", &value), kCbtFoundExact);
  // Find a leaf boundary, then cross it many more times than there are
  // blocks.
  CbtPosition at, next_at;
  cbt_position(c, &at);
  for (;;) {
    ASSERT_EQ(cbt_next(c, &value), 1);
    cbt_position(c, &next_at);
    if (next_at.node != at.node) break;
    at = next_at;
  }
  for (std::uint32_t i = 0; i < 3 * header_.highest_block; ++i) {
    ASSERT_EQ(cbt_prev(c, &value), 1) << i;
    ASSERT_EQ(cbt_next(c, &value), 1) << i;
  }
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeCycleTest, AFreeListInACircleHandsOutNoBlockInUse) {
  CbtCursor* c = cbt_open(path_, nullptr);
  for (int i = 0; i < 50; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "\x01key%03d", i);
    ASSERT_EQ(cbt_delete(c, key, i), 1);
  }
  ASSERT_EQ(cbt_close(c), 1);
  bytes_ = read_file(path_);
  ASSERT_TRUE(btree::decode_header(bytes_, &header_));
  ASSERT_NE(header_.free_list, 0u);
  // The last block of the free list leads back to its head.
  std::uint32_t last = header_.free_list;
  while (get32(block(last) + 4) != 0) last = get32(block(last) + 4);
  put32(block(last) + 4, header_.free_list);
  write_file(path_, bytes_);

  c = cbt_open(path_, nullptr);
  int r = 1;
  for (int i = 0; i < 2000 && r == 1; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "\x01new%04d", i);
    r = cbt_insert(c, key, i, false);
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(cbt_error, kCbtFreeBlockReferenced);
  cbt_close(c);
}

}  // namespace
}  // namespace db::testing
