// Loading many entries into a tree in one pass (cbt_load): the entries the
// tree holds and the new ones are sorted together and the tree is built
// again bottom-up, leaves packed full from the left, each level above
// holding the smallest entry of every child but its leftmost. The blocks
// of the old tree go to the free list first, so that the new one takes them
// before it extends the file. The result keeps every invariant of the
// format (btree_format.h), as a tree made entry by entry does, but its
// blocks are laid out differently.
#include <algorithm>
#include <vector>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// One node of a level above the leaves, as its parent refers to it: its
// block and the smallest entry of its subtree.
struct Child {
  std::uint32_t block = 0;
  std::string key;
  std::int32_t value = 0;
};

// Puts every block of the tree on the free list, level by level from the
// root (each level followed along its next links).
bool free_old_tree(Tree& tree) {
  CbtHeader& h = tree.header();
  std::uint32_t first = h.root;
  for (int level = 0; level < h.height && first != 0; ++level) {
    std::uint32_t below = 0;
    std::uint32_t block = first;
    for (std::uint32_t hops = 0; block != 0; ++hops) {
      if (hops > h.highest_block) return fail(kCbtLinkCycle);
      std::uint32_t next = 0;
      bool leaf = false;
      if (!tree.inspect(block, [&](NodeView v) {
            next = v.next();
            leaf = view_leaf(v);
            if (block == first && !leaf) below = view_leftmost(v);
          }))
        return false;
      std::uint8_t* data = pool_get_block(tree.file().pool_file, block);
      if (!data) return fail(kCbtReadFailed);
      put32(data + 0, 0);
      put32(data + 4, h.free_list);
      if (pool_release_changed(tree.file().pool_file, data, false) != 1) {
        return fail(kCbtWriteFailed);
      }
      h.free_list = block;
      block = next;
    }
    first = below;
  }
  h.root = h.first_leaf = h.last_leaf = 0;
  h.height = 0;
  return true;
}

// Builds one level from the nodes `fill` gives, left to right: fill(node)
// puts entries into the fresh node and answers whether it made one. Each
// node is allocated when it starts and written when the next one starts (so
// that its next link is known); `made` gets every node's Child.
template <typename Fill>
bool build_level(Tree& tree, bool leaf, Fill fill, std::vector<Child>& made) {
  SpareNode current_spare;
  SpareNode next_spare;
  Node* current = current_spare.get();
  Node* next = next_spare.get();
  bool have_current = false;
  for (;;) {
    *next = Node{};
    next->leaf = leaf;
    Child child;
    if (!fill(*next, child)) break;
    if (!tree.allocate(&next->block)) return false;
    child.block = next->block;
    made.push_back(std::move(child));
    if (have_current) {
      current->next = next->block;
      next->prev = current->block;
      if (!tree.store(*current)) return false;
    }
    std::swap(current, next);
    have_current = true;
  }
  return !have_current || tree.store(*current);
}

// True when entry e still fits at the end of the node, whose entries take
// `taken` bytes; if so it is appended and `taken` updated.
bool append_if_fits(Tree& tree, Node& node, int& taken, Entry e) {
  if (!node.entries.empty() && tree.share(node.entries.back().key, e.key)) {
    e.key = node.entries.back().key;
  }
  node.entries.push_back(std::move(e));
  const int after = used_after_insert_back(tree, node, taken);
  if (after > tree.capacity() && node.entries.size() > 1) {
    node.entries.pop_back();
    return false;
  }
  taken = after;
  return true;
}

bool build(Tree& tree, std::vector<Entry>& entries) {
  std::vector<Child> level;
  std::size_t at = 0;
  if (!build_level(
          tree, true,
          [&](Node& node, Child& child) {
            if (at == entries.size()) return false;
            child.key = entries[at].key;
            child.value = entries[at].value;
            int taken = 0;
            while (at < entries.size() && append_if_fits(tree, node, taken, entries[at])) ++at;
            return true;
          },
          level))
    return false;
  CbtHeader& h = tree.header();
  h.first_leaf = level.front().block;
  h.last_leaf = level.back().block;
  h.height = 1;
  while (level.size() > 1) {
    std::vector<Child> above;
    std::size_t next_child = 0;
    if (!build_level(
            tree, false,
            [&](Node& node, Child& child) {
              if (next_child == level.size()) return false;
              node.has_leftmost = true;
              node.leftmost = level[next_child].block;
              child.key = std::move(level[next_child].key);
              child.value = level[next_child].value;
              ++next_child;
              int taken = 0;
              while (next_child < level.size()) {
                Child& c = level[next_child];
                if (!append_if_fits(tree, node, taken, Entry{c.key, c.value, c.block})) break;
                ++next_child;
              }
              return true;
            },
            above))
      return false;
    level = std::move(above);
    ++h.height;
  }
  h.root = level.front().block;
  return true;
}

bool collect(Tree& tree, std::vector<Entry>& entries) {
  const CbtHeader& h = tree.header();
  std::uint32_t leaf = h.first_leaf;
  for (std::uint32_t leaves = 0; leaf != 0; ++leaves) {
    if (leaves >= h.highest_block) return fail(kCbtLinkCycle);
    bool usable = true;
    if (!tree.inspect(leaf, [&](NodeView v) {
          usable = v.leaf() && v.count() > 0;
          if (!usable) return;
          for (int i = 0; i < v.count(); ++i)
            entries.push_back({std::string(v.key(i)), v.value(i)});
          leaf = v.next();
        }))
      return false;
    if (!usable) return fail(kCbtFreeBlockReferenced);
  }
  return true;
}

// Sorts entries into the tree's order. With the built-in comparisons that
// is the order of the keys with a-z taken as A-Z (free-space keys as they
// are) compared bytewise, shorter first, then of the values: the folded
// keys are made once and compared with memcmp, instead of folding both
// keys at every comparison.
void sort_entries(const Tree& tree, std::vector<Entry>& entries) {
  auto less = [&](const Entry& a, const Entry& b) {
    return tree.compare_entries(a.key, a.value, b.key, b.value) < 0;
  };
  if (std::is_sorted(entries.begin(), entries.end(), less)) return;
  if (tree.compare() != compare_ordinary && tree.compare() != compare_plain) {
    std::sort(entries.begin(), entries.end(), less);
    return;
  }
  struct Folded {
    std::string key;
    std::int32_t value;
    std::size_t at;
  };
  std::vector<Folded> folded;
  folded.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string key = entries[i].key;
    if (key.empty() || static_cast<unsigned char>(key[0]) < 0xFE) {
      for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    folded.push_back({std::move(key), entries[i].value, i});
  }
  std::sort(folded.begin(), folded.end(), [](const Folded& a, const Folded& b) {
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.value < b.value;
  });
  std::vector<Entry> sorted;
  sorted.reserve(entries.size());
  for (const Folded& f : folded) sorted.push_back(std::move(entries[f.at]));
  entries = std::move(sorted);
}

}  // namespace
}  // namespace db::btree

int cbt_load(CbtCursor* cursor, std::vector<CbtLoadEntry> added) {
  using namespace db::btree;
  if (!cursor_known(cursor)) return -1;
  if (!db::btree_state().pool) return fail(kCbtNotInitialised), -1;
  Tree tree(cursor);
  for (const auto& e : added) {
    if (!key_acceptable(tree, e.key)) return -1;
  }
  std::vector<Entry> entries;
  if (!collect(tree, entries)) return -1;
  entries.reserve(entries.size() + added.size());
  for (auto& e : added) entries.push_back({std::move(e.key), e.value});
  sort_entries(tree, entries);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (tree.compare_entries(entries[i - 1].key, entries[i - 1].value, entries[i].key,
                             entries[i].value) == 0) {
      return fail(kCbtDuplicateEntry), -1;
    }
  }
  ++cursor->file->generation;
  // Every cursor on the file, and its mark, stood on a node that goes.
  for (auto& c : db::btree_state().cursors) {
    if (c->file != cursor->file) continue;
    c->position = {};
    c->mark = {-1, -1, -1};
    c->seen.valid = false;
    c->hops = 0;
  }
  if (!free_old_tree(tree)) return -1;
  if (entries.empty()) return 1;
  return build(tree, entries) ? 1 : -1;
}
