// Replacing one entry by another: in place when both lie in the same leaf
// and the new one fits there, else as a deletion followed by an insertion.
// A cursor that stood on the old entry ends on the entry that followed it.
#include <climits>
#include <utility>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// Whether an entry other than (old_key, old_value) has a key equal to `key`.
bool other_equal_key(Tree& tree, std::string_view key, std::string_view old_key,
                     std::int32_t old_value, bool* found) {
  *found = false;
  // The first two entries from here: an equal key other than the old entry
  // is among them if there is one. Leaves are read in their blocks.
  int i = 0;
  int seen = 0;
  bool done = false;
  std::uint32_t next = 0;
  auto scan = [&](NodeView v) {
    while (seen < 2) {
      if (i >= view_entries(v)) {
        next = v.next();
        return;
      }
      std::string_view k = v.key(i);
      if (compare_keys(tree.compare(), k, key) != 0) break;
      if (tree.compare_entries(k, v.value(i), old_key, old_value) != 0) {
        *found = true;
        break;
      }
      ++seen;
      ++i;
    }
    done = true;
  };
  auto leaf_fn = [&](NodeView v, std::uint32_t) {
    bool exact = false;
    i = tree.search(v, key, INT32_MIN, &exact);
    scan(v);
  };
  static thread_local Path path;  // its levels allocated once
  if (!finger_view(tree, key, INT32_MIN, leaf_fn) &&
      !descend_view(tree, key, INT32_MIN, &path, leaf_fn))
    return false;
  while (!done) {
    if (next == 0) return true;
    std::uint32_t block = std::exchange(next, 0);
    i = 0;
    if (!tree.inspect(block, scan)) return false;
  }
  return true;
}

// When the entry keeps its key's bytes and only its value changes, and the
// new entry stands where the old one stood (p is its search position in the
// leaf with the old entry still there), the leaf taken out and stored again
// would differ only in that value's four bytes: they are written in place,
// and the cursors are corrected as for the removal and insertion at i.
// Neither neighbour may share the key under another spelling, since the
// stored leaf would then take that spelling. *done tells whether it applied.
bool replace_value_in_place(Tree& tree, std::uint32_t leaf, std::string_view key,
                            std::int32_t old_value, std::int32_t new_value, int p, bool* done) {
  *done = false;
  int i = 0;
  int count = 0;
  std::uint32_t next = 0;
  bool applies = false;
  if (!tree.inspect(leaf, [&](NodeView v) {
        if (!view_leaf(v)) return;
        bool exact = false;
        i = tree.search(v, key, old_value, &exact);
        count = view_entries(v);
        next = v.next();
        if (!exact || (p != i && p != i + 1) || v.key(i) != key) return;
        auto spelled_alike = [&](int j) {
          return j < 0 || j >= count || v.key(j) == key || !tree.share(v.key(j), key);
        };
        applies = spelled_alike(i - 1) && spelled_alike(i + 1);
      }))
    return false;
  if (!applies) return true;
  cursors_after_remove(tree.file(), leaf, i, count - 1, next);
  cursors_after_insert(tree.file(), leaf, i);
  *done = true;
  return tree.store_value(leaf, i, new_value);
}

bool replace(CbtCursor* cursor, std::string_view old_key, std::int32_t old_value,
             std::string_view new_key, std::int32_t new_value, bool equal_keys_allowed) {
  Tree tree(cursor);
  if (!key_acceptable(tree, new_key)) return false;
  if (tree.compare_entries(old_key, old_value, new_key, new_value) == 0) {
    // Nothing changes; the calling cursor steps past the entry if on it.
    if (cursor->position.state == kCbtDone) {
      std::int32_t value = 0;
      int length = 0;
      if (cbt_value(cursor, &value) != 1 || cbt_key_length(cursor, &length) != 1) return false;
      std::string key(static_cast<std::size_t>(length), '\0');
      if (cbt_key(cursor, key.data(), length) != 1) return false;
      if (tree.compare_entries(key, value, old_key, old_value) == 0 &&
          cbt_next(cursor, nullptr) == -1)
        return false;
    }
    return true;
  }
  if (tree.header().root == 0) return fail(kCbtNotFound);
  // Where the new entry goes; its leaf is only searched, not decoded.
  static thread_local Path new_path;  // its levels allocated once
  std::uint32_t new_leaf = 0;
  int p = 0;
  bool exists = false;
  auto leaf_fn = [&](NodeView v, std::uint32_t block) {
    new_leaf = block;
    p = tree.search(v, new_key, new_value, &exists);
  };
  if (!finger_view(tree, new_key, new_value, leaf_fn) &&
      !descend_view(tree, new_key, new_value, &new_path, leaf_fn))
    return false;
  if (exists) return fail(kCbtDuplicateEntry);
  if (!equal_keys_allowed) {
    // The entry being replaced does not count as an equal key: a free block
    // whose length changes keeps its position key.
    bool found = false;
    if (!other_equal_key(tree, new_key, old_key, old_value, &found)) return false;
    if (found) return fail(kCbtDuplicateKey);
  }
  if (new_key == old_key) {
    bool done = false;
    if (!replace_value_in_place(tree, new_leaf, new_key, old_value, new_value, p, &done))
      return false;
    if (done) return true;
  }
  switch (replace_in_leaf_block(tree, old_key, old_value, new_key, new_value, new_leaf, p,
                                equal_keys_allowed)) {
    case InBlock::kDone:
      return true;
    case InBlock::kFailed:
      return false;
    case InBlock::kDeclined:
      break;  // the old entry lies in another leaf, or the leaf is laid out otherwise
  }
  Path old_path;
  SpareNode spare;
  Node& old_leaf = *spare;
  if (!descend_path(tree, old_key, old_value, &old_path, &old_leaf)) return false;
  bool exact = false;
  int i = tree.search(old_leaf, old_key, old_value, &exact);
  if (!exact) return fail(kCbtNotFound);
  if (old_leaf.block != new_leaf) {
    return tree_delete(tree, old_key, old_value) &&
           tree_insert(tree, new_key, new_value, equal_keys_allowed);
  }
  leaf_remove_at(tree, old_leaf, i);
  if (i < p) --p;
  Entry e{std::string(new_key), new_value, 0};
  if (entry_fits(tree, old_leaf, e, p)) {
    leaf_insert_at(tree, old_leaf, p, std::move(e));
    return tree.store(old_leaf);
  }
  if (!tree.store(old_leaf)) return false;
  return tree_insert(tree, new_key, new_value, equal_keys_allowed);
}

}  // namespace
}  // namespace db::btree

int cbt_replace(CbtCursor* cursor, std::string_view old_key, std::int32_t old_value,
                std::string_view new_key, std::int32_t new_value, bool equal_keys_allowed) {
  if (!db::btree::cursor_known(cursor)) return -1;
  if (!db::btree_state().pool) return db::btree::fail(kCbtNotInitialised), -1;
  ++cursor->file->generation;
  return db::btree::replace(cursor, old_key, old_value, new_key, new_value, equal_keys_allowed)
             ? 1
             : -1;
}
