// The byte counts the insertion steps keep instead of recounting a node:
// the constant-time table over a node that does not change, and the counts
// carried along while entries come and go at either end, each against a
// full recount, on nodes whose neighbouring keys share copies (equal keys in
// different letter case, free-space keys that compare plainly).
#include <gtest/gtest.h>

#include "db/btree.h"
#include "db/btree_internal.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

using btree::Entry;
using btree::Node;
using btree::Tree;

Node node_of(bool leaf, const std::vector<std::string>& keys) {
  Node node;
  node.leaf = leaf;
  node.has_leftmost = !leaf;
  for (std::size_t i = 0; i < keys.size(); ++i)
    node.entries.push_back(Entry{keys[i], static_cast<std::int32_t>(i), 0});
  return node;
}

// clang-format off
const std::vector<std::vector<std::string>> kKeySets = {
    {},
    {"\x01" "abc"},
    {"\x01" "abc", "\x01" "ABC", "\x01" "abc", "\x01" "abd", "\x01" "ABD"},
    {"\x01", "\x01", "\x01" "a", "\x02" "a", "\x02" "A"},
    {"\xfe" "ab", "\xfe" "AB", "\xfe" "AB", "\xff" "a", "\x01" "x", "\x01" "X"},
    {"\x01" "long key", "\x01" "LONG KEY", "\x01" "long kez", "\x01" "long kez"},
};
// clang-format on

class FillTest : public ::testing::Test {
 protected:
  CbtLayer layer_;
  TempDir dir_;
};

TEST_F(FillTest, TableAgreesWithRecountForEveryRange) {
  for (CbtCompare compare : {compare_ordinary, compare_plain}) {
    CbtCursor* cursor = cbt_create(dir_.path("fill.idx"), compare, 512);
    ASSERT_NE(cursor, nullptr);
    Tree tree(cursor);
    for (bool leaf : {true, false}) {
      for (const auto& keys : kKeySets) {
        Node node = node_of(leaf, keys);
        btree::UsedTable table(tree, node);
        int n = static_cast<int>(keys.size());
        for (int i = 0; i <= n; ++i)
          for (int j = i - 1; j < n; ++j)
            EXPECT_EQ(table(i, j), btree::used(node, i, j, compare))
                << "entries " << i << ".." << j << " of " << n;
      }
    }
    ASSERT_EQ(cbt_close(cursor), 1);
    std::remove(dir_.path("fill.idx").c_str());
  }
}

TEST_F(FillTest, CountsCarriedAlongChangesAtBothEndsMatchRecount) {
  CbtCursor* cursor = cbt_create(dir_.path("fill.idx"), nullptr, 512);
  ASSERT_NE(cursor, nullptr);
  Tree tree(cursor);
  for (bool leaf : {true, false}) {
    for (const auto& keys : kKeySets) {
      // Moving entries one at a time from the back of one node to the front
      // of another, then back again from the other's front to the first's
      // back, as the shifts into siblings do.
      Node x = node_of(leaf, keys);
      Node r = node_of(leaf, {});
      int x_used = btree::used_all(tree, x);
      int r_used = btree::used_all(tree, r);
      while (!x.entries.empty()) {
        x_used = btree::used_before_remove_back(tree, x, x_used);
        Entry m = x.entries.back();
        x.entries.pop_back();
        btree::node_insert(tree, r, 0, std::move(m));
        r_used = btree::used_after_insert_front(tree, r, r_used);
        ASSERT_EQ(x_used, btree::used_all(tree, x));
        ASSERT_EQ(r_used, btree::used_all(tree, r));
      }
      while (!r.entries.empty()) {
        r_used = btree::used_before_remove_front(tree, r, r_used);
        Entry m = r.entries.front();
        r.entries.erase(r.entries.begin());
        btree::node_insert(tree, x, static_cast<int>(x.entries.size()), std::move(m));
        x_used = btree::used_after_insert_back(tree, x, x_used);
        ASSERT_EQ(x_used, btree::used_all(tree, x));
        ASSERT_EQ(r_used, btree::used_all(tree, r));
      }
    }
  }
  ASSERT_EQ(cbt_close(cursor), 1);
}

}  // namespace
}  // namespace db::testing
