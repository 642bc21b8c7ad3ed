// Deletion. The entry is removed from its leaf; an emptied leaf is freed and
// a leaf whose fill drops below three quarters is merged into a sibling when
// the two together stay below that threshold. Parents drop the references of
// freed children (found by walking the sibling chain), an internal node left
// without children is freed in turn, and a root left with a single child
// hands the root over to it.
#include <algorithm>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

int threshold(const Tree& tree) {
  return static_cast<int>((3u * static_cast<unsigned>(tree.block_size() - kNodeHeaderBytes)) / 4u);
}

int fill(const Tree& tree, const Node& node) {
  int key_bytes = used(node, 0, node.count() - 1, tree.compare()) -
                  std::max(node.count(), 0) * node.entry_size();
  return std::max(node.count(), 0) * node.entry_size() + key_bytes + kNodeHeaderBytes;
}

// Whether y may be merged into its left sibling z.
bool merge_allowed(Tree& tree, const Node& z, const Node& y, bool* allowed) {
  const CbtCompare cmp = tree.compare();
  if (!z.leaf && z.count() == 0 && y.count() == 0) {
    *allowed = true;
    return true;
  }
  int total = used(z, 0, z.count() - 1, cmp) + used(y, 0, y.count() - 1, cmp);
  int adjustment = 0;
  bool z_has = !z.entries.empty();
  bool y_has = !y.entries.empty();
  if (z.leaf) {
    if (z_has && y_has && tree.share(z.entries.back().key, y.entries.front().key))
      adjustment = -static_cast<int>(y.entries.front().key.size());
  } else {
    Entry separator;
    if (!tree.smallest(y.leftmost, &separator)) return false;
    bool equal_z = z_has && tree.share(separator.key, z.entries.back().key);
    bool equal_y = y_has && tree.share(separator.key, y.entries.front().key);
    int length = static_cast<int>(separator.key.size());
    adjustment = kInternalEntryBytes;
    if (!equal_z && !equal_y) adjustment += length;
    if (equal_z && equal_y) adjustment -= length;
  }
  *allowed = total + adjustment + kNodeHeaderBytes < threshold(tree);
  return true;
}

// Appends y to z and frees y.
bool merge(Tree& tree, Node& z, Node& y) {
  int z_count = static_cast<int>(z.entries.size());
  if (z.leaf) {
    for (auto& e : y.entries)
      node_insert(tree, z, static_cast<int>(z.entries.size()), std::move(e));
    cursors_after_merge(tree.file(), y.block, z.block, z_count);
  } else {
    Entry separator;
    if (!tree.smallest(y.leftmost, &separator)) return false;
    separator.child = y.leftmost;
    node_insert(tree, z, z_count, std::move(separator));
    for (auto& e : y.entries)
      node_insert(tree, z, static_cast<int>(z.entries.size()), std::move(e));
  }
  y.entries.clear();
  if (!tree.store(z)) return false;
  return tree.free_node(y);
}

// Tries to merge the node at position q of parent into its left sibling,
// then its right sibling into what it has become part of.
bool merge_around(Tree& tree, std::uint32_t block, std::uint32_t parent, int q, bool* freed) {
  *freed = false;
  if (parent == 0) return true;
  SpareNode p_spare;
  Node& p = *p_spare;
  if (!tree.load(parent, &p)) return false;
  if (p.child_at(q) != block) return true;
  SpareNode target_spare;
  Node& target = *target_spare;
  if (!tree.load(block, &target)) return false;
  if (q >= 0) {
    SpareNode left_spare;
    Node& left = *left_spare;
    if (!tree.load(p.child_at(q - 1), &left)) return false;
    bool allowed = false;
    if (!merge_allowed(tree, left, target, &allowed)) return false;
    if (!allowed) return true;
    if (!merge(tree, left, target)) return false;
    *freed = true;
    if (!tree.load(left.block, &target)) return false;
  }
  if (q + 1 < p.count()) {
    SpareNode right_spare;
    Node& right = *right_spare;
    if (!tree.load(p.entries[static_cast<std::size_t>(q + 1)].child, &right)) return false;
    bool allowed = false;
    if (!merge_allowed(tree, target, right, &allowed)) return false;
    if (allowed) {
      if (!merge(tree, target, right)) return false;
      *freed = true;
    }
  }
  return true;
}

// Removes the parent's references to freed children, starting left of the
// child at position q; then frees or merges the parent as needed.
bool repair_freed(Tree& tree, std::uint32_t parent, int q, std::uint32_t grandparent,
                  int parent_position, bool is_root, bool* freed) {
  *freed = false;
  SpareNode p_spare;
  Node& p = *p_spare;
  if (!tree.load(parent, &p)) return false;
  int r = q <= 0 ? -1 : q - 1;
  if (r == -1) {
    for (;;) {
      if (!p.has_leftmost) break;
      bool gone = false;
      if (!tree.is_free(p.leftmost, &gone)) return false;
      if (!gone) break;
      if (p.entries.empty()) {
        p.has_leftmost = false;
        p.leftmost = 0;
        break;
      }
      p.leftmost = p.entries.front().child;
      p.entries.erase(p.entries.begin());
    }
  }
  if (p.has_leftmost) {
    SpareNode chain_spare;
    Node& chain = *chain_spare;
    if (!tree.load(p.child_at(r), &chain)) return false;
    std::size_t j = static_cast<std::size_t>(r + 1);
    while (j < p.entries.size()) {
      if (p.entries[j].child == chain.next) {
        if (!tree.load(chain.next, &chain)) return false;
        ++j;
      } else {
        p.entries.erase(p.entries.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
  if (!tree.store(p)) return false;
  if (is_root) {
    *freed = p.count() <= 0;
    return true;
  }
  if (p.count() == -1) {
    *freed = true;
    return tree.free_node(p);
  }
  return merge_around(tree, parent, grandparent, parent_position, freed);
}

bool collapse_root(Tree& tree) {
  CbtHeader& header = tree.header();
  SpareNode root_spare;
  Node& root = *root_spare;
  bool gone = false;
  if (!tree.is_free(header.root, &gone)) return false;
  if (gone) {  // the root was a leaf and has been freed
    header.root = 0;
    header.height = 0;
    return true;
  }
  if (!tree.load(header.root, &root)) return false;
  if (!root.leaf && root.has_leftmost) {
    header.root = root.leftmost;
  } else {
    header.root = 0;
  }
  if (!tree.free_node(root)) return false;
  header.height = header.root == 0 ? 0 : static_cast<std::uint16_t>(header.height - 1);
  return true;
}

}  // namespace

bool tree_delete(Tree& tree, std::string_view key, std::int32_t value) {
  if (tree.header().root == 0) return fail(kCbtEmptyTree);
  Path path;
  SpareNode spare;
  Node& leaf = *spare;
  if (!descend_path(tree, key, value, &path, &leaf)) return false;
  bool exact = false;
  int i = tree.search(leaf, key, value, &exact);
  if (!exact) return fail(kCbtNotFound);
  leaf_remove_at(tree, leaf, i);
  if (!tree.store(leaf)) return false;
  int level = static_cast<int>(path.blocks.size()) - 1;
  auto at = [&](const std::vector<std::uint32_t>& v, int l) {
    return l >= 0 ? v[static_cast<std::size_t>(l)] : 0u;
  };
  bool freed = false;
  if (leaf.entries.empty()) {
    if (!tree.free_node(leaf)) return false;
    freed = true;
  } else if (fill(tree, leaf) < threshold(tree) && level > 0) {
    if (!merge_around(tree, leaf.block, at(path.blocks, level - 1),
                      path.positions[static_cast<std::size_t>(level)], &freed))
      return false;
  }
  for (int l = level - 1; l >= 0 && freed; --l) {
    if (!repair_freed(tree, path.blocks[static_cast<std::size_t>(l)],
                      path.positions[static_cast<std::size_t>(l) + 1], at(path.blocks, l - 1),
                      path.positions[static_cast<std::size_t>(l)], l == 0, &freed))
      return false;
  }
  if (freed) return collapse_root(tree);
  return true;
}

}  // namespace db::btree
