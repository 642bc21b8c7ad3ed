// Insertion: the entry is placed into its leaf (btree_overflow.cc); going
// back up, each parent whose child reported a change is repaired by walking
// the sibling chain and inserting a separator (the smallest entry of the
// child's subtree) for every child it no longer references; a root level
// that holds more than one node gets a new root above it.
#include <algorithm>
#include <cstdlib>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// Inserts separators for the children in the chain, from `candidate` up to
// (not including) `stop`, into `parent` and, when one moves out of it, into
// the node that took it. `grandparent` lets the parent shift into siblings.
bool insert_separators(Tree& tree, std::uint32_t parent, std::uint32_t grandparent,
                       std::uint32_t candidate, std::uint32_t stop, bool* changed) {
  while (candidate != 0 && candidate != stop) {
    std::uint32_t next = 0;
    if (!tree.inspect(candidate, [&](NodeView v) { next = v.next(); })) return false;
    Entry separator;
    if (!tree.smallest(candidate, &separator)) return false;
    separator.child = candidate;
    Placed placed;
    if (!place(tree, parent, grandparent, std::move(separator), &placed, 0)) return false;
    if (placed.changed) *changed = true;
    if (placed.landed != parent) {
      // The separator went right (a shift or one or more splits) or into
      // the left sibling; the children that follow belong where it went
      // only in the first case.
      std::uint32_t prev = 0;
      if (!tree.inspect(parent, [&](NodeView v) { prev = v.prev(); })) return false;
      if (prev != placed.landed) {
        parent = placed.landed;
        grandparent = 0;
      }
    }
    candidate = next;
  }
  return true;
}

// Repairs parent P after a changed result from its child at position q.
bool repair(Tree& tree, std::uint32_t parent, int q, std::uint32_t grandparent, bool* changed) {
  *changed = false;
  // The parent's references: its count, its next node, and the children at
  // r, r + 1 and r + 2 (r as below).
  int r = q <= 0 ? -1 : q - 1;
  int count = 0;
  std::uint32_t parent_next = 0;
  std::uint32_t child_r = 0, child_r1 = 0, child_r2 = 0;
  if (!tree.inspect(parent, [&](NodeView v) {
        count = v.count();
        parent_next = v.next();
        auto child_at = [&](int position) {
          return position < 0 ? view_leftmost(v) : v.child(position);
        };
        child_r = child_at(r);
        if (r + 1 < count) child_r1 = child_at(r + 1);
        if (r + 2 < count) child_r2 = child_at(r + 2);
      }))
    return false;
  auto next_of = [&](std::uint32_t block, std::uint32_t* next) {
    return tree.inspect(block, [&](NodeView v) { *next = v.next(); });
  };
  std::uint32_t candidate = 0;
  if (!next_of(child_r, &candidate)) return false;
  if (r + 1 < count && child_r1 == candidate) {
    ++r;
    if (!next_of(candidate, &candidate)) return false;
    child_r1 = child_r2;
  }
  std::uint32_t stop = 0;
  if (r + 1 < count) {
    stop = child_r1;
  } else if (parent_next != 0) {
    if (!tree.inspect(parent_next, [&](NodeView v) { stop = view_leftmost(v); })) return false;
  }
  return insert_separators(tree, parent, grandparent, candidate, stop, changed);
}

// Puts new roots above a root level that holds more than one node.
bool grow_root(Tree& tree) {
  for (;;) {
    SpareNode old_root_spare;
    Node& old_root = *old_root_spare;
    if (!tree.load(tree.header().root, &old_root)) return false;
    if (old_root.next == 0) return true;
    Node root;
    root.leaf = false;
    if (!tree.make_node(&root)) return false;
    root.has_leftmost = true;
    root.leftmost = old_root.block;
    if (!tree.store(root)) return false;
    tree.header().root = root.block;
    ++tree.header().height;
    bool changed = false;
    if (!insert_separators(tree, root.block, 0, old_root.next, 0, &changed)) return false;
  }
}

}  // namespace

bool tree_insert(Tree& tree, std::string_view key, std::int32_t value, bool equal_keys_allowed) {
  CbtHeader& header = tree.header();
  if (header.root == 0) {
    Node leaf;
    leaf.leaf = true;
    if (!tree.make_node(&leaf)) return false;
    leaf_insert_at(tree, leaf, 0, Entry{std::string(key), value, 0});
    if (!tree.store(leaf)) return false;
    header.root = header.first_leaf = header.last_leaf = leaf.block;
    header.height = 1;
    return true;
  }
  // Kept from call to call so that its levels are allocated once (an
  // insertion starts no other).
  static thread_local Path path;
  bool changed = false;
  switch (insert_in_leaf_block(tree, key, value, equal_keys_allowed, &path, &changed)) {
    case InBlock::kDone:
      break;
    case InBlock::kFailed:
      return false;
    case InBlock::kDeclined: {
      // The entry moves entries into the right sibling or splits the leaf.
      SpareNode spare;
      Node& leaf = *spare;
      if (!descend_path(tree, key, value, &path, &leaf)) return false;
      int p = 0;
      if (!check_new_entry(tree, leaf, key, value, equal_keys_allowed, &p)) return false;
      const std::size_t depth = path.blocks.size() - 1;
      const std::uint32_t parent = depth > 0 ? path.blocks[depth - 1] : 0;
      Placed placed;
      // The leaf is as the descent read it: checking the new entry only reads.
      if (!place_into(tree, leaf, parent, Entry{std::string(key), value, 0}, &placed, 0))
        return false;
      changed = placed.changed;
      break;
    }
  }
  const int level = static_cast<int>(path.blocks.size()) - 1;
  for (int l = level - 1; l >= 0 && changed; --l) {
    std::uint32_t grandparent = l > 0 ? path.blocks[static_cast<std::size_t>(l) - 1] : 0;
    if (!repair(tree, path.blocks[static_cast<std::size_t>(l)],
                path.positions[static_cast<std::size_t>(l) + 1], grandparent, &changed))
      return false;
  }
  if (changed) return grow_root(tree);
  return true;
}

}  // namespace db::btree
