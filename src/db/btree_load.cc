// Loading many entries into a tree in one pass (cbt_load): the entries the
// tree holds and the new ones are sorted together and the tree is built
// again bottom-up, leaves packed full from the left, each level above
// holding the smallest entry of every child but its leftmost. The blocks
// of the old tree go to the free list first, so that the new one takes them
// before it extends the file. The result keeps every invariant of the
// format (btree_format.h), as a tree made entry by entry does, but its
// blocks are laid out differently.
#include <algorithm>
#include <string>
#include <string_view>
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
// `taken` bytes (an empty node takes any entry); if so it is moved there
// and `taken` updated. A key equal to the one before it takes that one's
// spelling, as the two share one copy.
bool append_if_fits(const Tree& tree, Node& node, int& taken, Entry& e) {
  const bool shares = !node.entries.empty() && tree.share(node.entries.back().key, e.key);
  const int after = taken + node.entry_size() + (shares ? 0 : static_cast<int>(e.key.size()));
  if (after > tree.capacity() && !node.entries.empty()) return false;
  if (shares) e.key = node.entries.back().key;
  node.entries.push_back(std::move(e));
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
                Entry e{std::move(c.key), c.value, c.block};
                if (!append_if_fits(tree, node, taken, e)) {
                  c.key = std::move(e.key);
                  break;
                }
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

// Groups of at most this many runs in order are merged rather than sorted.
constexpr std::size_t kMergedRuns = 16;

// Sorts entries into the tree's order. With the built-in comparisons the
// first byte of a key decides first (a-z taken as A-Z; the empty key
// before all), so the entries are dealt out by it in one pass, and each
// group is sorted on its own: left as it is when in order already (a
// group is often one index whose keys came in key order), merged when it
// is a few runs in order, else sorted. For the sort the keys
// are folded once into one buffer (free-space keys as they are) and
// compared bytewise, shorter first, then by value.
void sort_entries(const Tree& tree, std::vector<Entry>& entries) {
  auto less = [&](const Entry& a, const Entry& b) {
    return tree.compare_entries(a.key, a.value, b.key, b.value) < 0;
  };
  if (std::is_sorted(entries.begin(), entries.end(), less)) return;
  if (tree.compare() != compare_ordinary && tree.compare() != compare_plain) {
    std::sort(entries.begin(), entries.end(), less);
    return;
  }
  auto fold = [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  };
  auto group_of = [&](const Entry& e) {
    return e.key.empty() ? 0 : 1 + static_cast<unsigned char>(fold(e.key[0]));
  };
  std::vector<std::size_t> starts(258, 0);
  for (const Entry& e : entries) ++starts[static_cast<std::size_t>(group_of(e)) + 1];
  for (std::size_t g = 1; g < starts.size(); ++g) starts[g] += starts[g - 1];
  std::vector<Entry> dealt(entries.size());
  {
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (Entry& e : entries) dealt[next[static_cast<std::size_t>(group_of(e))]++] = std::move(e);
  }
  struct Folded {
    std::size_t offset;
    std::uint32_t length;
    std::int32_t value;
    std::size_t at;
  };
  std::vector<Folded> folded;
  std::string keys;
  std::vector<Entry> sorted;
  for (std::size_t g = 0; g + 1 < starts.size(); ++g) {
    const auto first = dealt.begin() + static_cast<std::ptrdiff_t>(starts[g]);
    const auto last = dealt.begin() + static_cast<std::ptrdiff_t>(starts[g + 1]);
    if (last - first < 2) continue;
    // A group made of a few runs in order (the keys of one index added in
    // walks of a few parts) is merged run by run.
    std::vector<std::ptrdiff_t> runs = {0};
    for (auto it = first + 1; it < last && runs.size() <= kMergedRuns; ++it) {
      if (less(*it, *(it - 1))) runs.push_back(it - first);
    }
    if (runs.size() <= kMergedRuns) {
      runs.push_back(last - first);
      for (std::size_t width = 1; width + 1 < runs.size(); width *= 2) {
        for (std::size_t r = 0; r + width + 1 < runs.size(); r += 2 * width) {
          const std::size_t end = std::min(r + 2 * width, runs.size() - 1);
          std::inplace_merge(first + runs[r], first + runs[r + width], first + runs[end], less);
        }
      }
      continue;
    }
    folded.clear();
    keys.clear();
    for (auto it = first; it != last; ++it) {
      const std::string& key = it->key;
      const bool plain = !key.empty() && static_cast<unsigned char>(key[0]) >= 0xFE;
      folded.push_back({keys.size(), static_cast<std::uint32_t>(key.size()), it->value,
                        static_cast<std::size_t>(it - dealt.begin())});
      const auto from = static_cast<std::ptrdiff_t>(keys.size());
      keys += key;
      if (!plain) {
        std::transform(keys.begin() + from, keys.end(), keys.begin() + from,
                       [&](char c) { return fold(static_cast<unsigned char>(c)); });
      }
    }
    const std::string_view all = keys;
    std::sort(folded.begin(), folded.end(), [&](const Folded& a, const Folded& b) {
      const int c = all.substr(a.offset, a.length).compare(all.substr(b.offset, b.length));
      return c != 0 ? c < 0 : a.value < b.value;
    });
    sorted.clear();
    for (const Folded& f : folded) sorted.push_back(std::move(dealt[f.at]));
    std::move(sorted.begin(), sorted.end(), first);
  }
  entries = std::move(dealt);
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
