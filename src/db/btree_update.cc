// The public update operations and the pieces the insertion, deletion and
// replacement algorithms share: the descent that remembers parents, the
// checks on a new entry, and the elementary changes of a node.
#include <algorithm>

#include "db/btree_internal.h"

namespace db::btree {

// Takes insertions and deletions from callers and supplies the steps their algorithms are built
// from. cbt_insert and cbt_delete check the cursor, raise the file's generation and hand over to
// tree_insert and tree_delete. The helpers decode the leaf a descent reaches, find and vet the
// place of a new entry, count bytes with equal keys stored once, and change a decoded leaf
// together with the cursors on it.
bool descend_path(Tree& tree, std::string_view key, std::int32_t value, Path* path, Node* leaf) {
  const int size = tree.block_size();
  return descend_view(tree, key, value, path, [&](NodeView v, std::uint32_t block) {
    decode_node(std::span<const std::uint8_t>(v.data, static_cast<std::size_t>(size)), size, block,
                leaf);
  });
}

// With 512-byte blocks a node holds 496 bytes and an internal entry takes 12 besides its key, so
// 484 bytes pass and 485 fail.
bool key_acceptable(const Tree& tree, std::string_view key) {
  auto length = static_cast<int>(key.size());
  // Separators copy keys into internal nodes, so an internal entry must fit
  // an empty node too; anything longer could never be stored.
  if (length > btree_state().buffer_size - kKeyReserve ||
      kInternalEntryBytes + length > tree.capacity())
    return fail(kCbtEntryTooLarge);
  return true;
}

// Sets *p to the entry's place in the leaf. The same key with the same value is refused even when
// equal keys are allowed. False can also mean that a neighbouring leaf could not be loaded.
bool check_new_entry(Tree& tree, const Node& leaf, std::string_view key, std::int32_t value,
                     bool equal_keys_allowed, int* p) {
  bool exact = false;
  *p = tree.search(leaf, key, value, &exact);
  if (exact) return fail(kCbtDuplicateEntry);
  if (equal_keys_allowed) return true;
  auto equal = [&](const Entry& e) { return compare_keys(tree.compare(), e.key, key) == 0; };
  int n = static_cast<int>(leaf.entries.size());
  if ((*p < n && equal(leaf.entries[static_cast<std::size_t>(*p)])) ||
      (*p > 0 && equal(leaf.entries[static_cast<std::size_t>(*p) - 1])))
    return fail(kCbtDuplicateKey);
  // The neighbour in key order can lie in the next or previous leaf.
  SpareNode other_spare;
  Node& other = *other_spare;
  // With ten entries of value 10 in each of two leaves, the second leaf's first key with value 3
  // belongs at the end of the first leaf, so its equal is found only here.
  if (*p == n && leaf.next != 0) {
    if (!tree.load(leaf.next, &other)) return false;
    if (!other.entries.empty() && equal(other.entries.front())) return fail(kCbtDuplicateKey);
  }
  if (*p == 0 && leaf.prev != 0) {
    if (!tree.load(leaf.prev, &other)) return false;
    if (!other.entries.empty() && equal(other.entries.back())) return fail(kCbtDuplicateKey);
  }
  return true;
}

// An empty leaf takes the entry unmeasured, as key_acceptable has already bounded its key; an
// empty internal node is still measured.
bool entry_fits(const Tree& tree, const Node& node, const Entry& e, int p) {
  if (node.count() <= 0 && (node.leaf || node.count() < 0)) return true;
  return entry_fits(tree, node, used_all(tree, node), e, p);
}

bool entry_fits(const Tree& tree, const Node& node, int taken, const Entry& e, int p) {
  if (node.count() <= 0 && (node.leaf || node.count() < 0)) return true;
  return tree.capacity() - taken >= entry_cost(node, e, p, tree.compare());
}

int used_all(const Tree& tree, const Node& node) {
  return used(node, 0, static_cast<int>(node.entries.size()) - 1, tree.compare());
}

namespace {
int key_length(const Node& node, std::size_t i) {
  return static_cast<int>(node.entries[i].key.size());
}
// A run of equal keys is charged for one copy, on its first entry. The node's first entry
// therefore pays for its own key.
bool shares(const Tree& tree, const Node& node, std::size_t i) {
  return i > 0 && tree.share(node.entries[i - 1].key, node.entries[i].key);
}
}  // namespace

// The node already holds the new entry, while `before` counts the bytes without it. The old front
// loses its key charge if it shares: with 8-byte entries and the same 5-byte key, 13 becomes 13 +
// 8 + 5 - 5 = 21.
int used_after_insert_front(const Tree& tree, const Node& node, int before) {
  int total = before + node.entry_size() + key_length(node, 0);
  if (node.entries.size() > 1 && shares(tree, node, 1)) total -= key_length(node, 1);
  return total;
}

int used_after_insert_back(const Tree& tree, const Node& node, int before) {
  std::size_t last = node.entries.size() - 1;
  return before + node.entry_size() + (shares(tree, node, last) ? 0 : key_length(node, last));
}

// Call this while the entry is still in the node. A second entry that shared its key must now pay
// for it.
int used_before_remove_front(const Tree& tree, const Node& node, int before) {
  int total = before - node.entry_size() - key_length(node, 0);
  if (node.entries.size() > 1 && shares(tree, node, 1)) total += key_length(node, 1);
  return total;
}

int used_before_remove_back(const Tree& tree, const Node& node, int before) {
  std::size_t last = node.entries.size() - 1;
  return before - node.entry_size() - (shares(tree, node, last) ? 0 : key_length(node, last));
}

UsedTable::UsedTable(const Tree& tree, const Node& node) : node_(node) {
  std::size_t n = node.entries.size();
  prefix_.resize(n + 1);
  shared_.resize(n);
  prefix_[0] = 0;
  for (std::size_t k = 0; k < n; ++k) {
    shared_[k] = shares(tree, node, k);
    prefix_[k + 1] = prefix_[k] + node.entry_size() + (shared_[k] ? 0 : key_length(node, k));
  }
}

// If the range starts inside a run of equal keys, the copy was charged before it and is added
// back. Three equal 5-byte keys in 8-byte entries give prefixes 0, 13, 21, 29, so entries 1 to 2
// take 29 - 13 + 5 = 21.
int UsedTable::operator()(int i, int j) const {
  if (j < i) return 0;
  auto a = static_cast<std::size_t>(i);
  auto b = static_cast<std::size_t>(j);
  return prefix_[b + 1] - prefix_[a] + (shared_[a] ? key_length(node_, a) : 0);
}

void node_insert(const Tree& tree, Node& node, int p, Entry e) {
  auto& entries = node.entries;
  auto at = static_cast<std::size_t>(p);
  // Taking over the neighbour's spelling lets both entries use one stored copy, so smith put
  // beside SMITH becomes SMITH.
  if (p > 0 && tree.share(entries[at - 1].key, e.key)) {
    e.key = entries[at - 1].key;
  } else if (at < entries.size() && tree.share(entries[at].key, e.key)) {
    e.key = entries[at].key;
  }
  entries.insert(entries.begin() + p, std::move(e));
}

void leaf_insert_at(Tree& tree, Node& leaf, int p, Entry e) {
  node_insert(tree, leaf, p, std::move(e));
  cursors_after_insert(tree.file(), leaf.block, p);
}

void leaf_remove_at(Tree& tree, Node& leaf, int p) {
  // The entry must go first, because the cursors are adjusted with the count that remains.
  leaf.entries.erase(leaf.entries.begin() + p);
  cursors_after_remove(tree.file(), leaf.block, p, leaf.count(), leaf.next);
}

}  // namespace db::btree

using db::btree::Tree;

namespace {
bool ready(CbtCursor* cursor) {
  if (!db::btree::cursor_known(cursor)) return false;
  if (!db::btree_state().pool) return db::btree::fail(kCbtNotInitialised);
  return true;
}
}  // namespace

int cbt_insert(CbtCursor* cursor, std::string_view key, std::int32_t value,
               bool equal_keys_allowed) {
  if (!ready(cursor)) return -1;
  // Comes after ready, which must accept the cursor before it is followed, and before the key
  // check, so a refused key raises the generation too.
  ++cursor->file->generation;
  Tree tree(cursor);
  if (!db::btree::key_acceptable(tree, key)) return -1;
  return db::btree::tree_insert(tree, key, value, equal_keys_allowed) ? 1 : -1;
}

int cbt_delete(CbtCursor* cursor, std::string_view key, std::int32_t value) {
  if (!ready(cursor)) return -1;
  ++cursor->file->generation;
  Tree tree(cursor);
  return db::btree::tree_delete(tree, key, value) ? 1 : -1;
}
