// Changes of one leaf made in its block: the entry's place is found by a
// binary search over the block, the entries after it and the keys before it
// are shifted, and the entry and its key are written, instead of decoding
// the leaf into a Node, changing that and encoding it again.
//
// Invariants: a change made here leaves every byte of the block exactly as
// decoding, changing and encoding would (so the files stay byte for byte
// the same); it is made only in a block laid out as encode_node lays blocks
// out, where that holds, and declined anywhere else (the caller then takes
// the decoding path); errors are those of the decoding path, set in the same
// order, and cursors are corrected before the block is changed, as there.
#include <cstring>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// Whether the leaf's keys lie as encode_node puts them: entry 0's key at the
// key area start, each next key on the previous copy exactly when the two
// keys share one, else right after it, the last ending at the block's end.
bool laid_out_as_encoded(const Tree& tree, NodeView v) {
  const int n = view_entries(v);
  if (kNodeHeaderBytes + n * kLeafEntryBytes > v.key_start()) return false;
  int end = v.key_start();
  for (int i = 0; i < n; ++i) {
    const bool shares = i > 0 && tree.share(v.key(i - 1), v.key(i));
    if (shares) {
      if (v.key_offset(i) != v.key_offset(i - 1) || v.key_length(i) != v.key_length(i - 1))
        return false;
    } else {
      if (v.key_offset(i) != end) return false;
      end += v.key_length(i);
    }
  }
  return end == tree.block_size();
}

// Whether entries i - 1 and i of the leaf lie on one copy of their key.
bool on_one_copy(NodeView v, int i) {
  return v.key_offset(i) == v.key_offset(i - 1) && v.key_length(i) == v.key_length(i - 1);
}

}  // namespace

InBlock insert_in_leaf_block(Tree& tree, std::string_view key, std::int32_t value,
                             bool equal_keys_allowed) {
  Path path;
  std::uint32_t leaf = 0;
  bool exact = false;
  bool equal_key = false;
  bool usable = false;
  int p = 0;
  int n = 0;
  std::uint32_t next = 0;
  std::uint32_t prev = 0;
  int share_with = 0;  // -1 the entry before p, +1 the entry at p, 0 none
  if (!descend_view(tree, key, value, &path, [&](NodeView v, std::uint32_t block) {
        leaf = block;
        n = view_entries(v);
        p = tree.search(v, key, value, &exact);
        if (exact) return;
        next = v.next();
        prev = v.prev();
        if (!equal_keys_allowed) {
          equal_key = (p < n && compare_keys(tree.compare(), v.key(p), key) == 0) ||
                      (p > 0 && compare_keys(tree.compare(), v.key(p - 1), key) == 0);
          if (equal_key) return;
        }
        if (!laid_out_as_encoded(tree, v)) return;
        if (p > 0 && tree.share(v.key(p - 1), key)) {
          share_with = -1;
        } else if (p < n && tree.share(v.key(p), key)) {
          share_with = 1;
        }
        // Two neighbours on one copy with the entry between them sharing
        // neither is left to the decoding path.
        if (share_with != -1 && p > 0 && p < n && on_one_copy(v, p)) return;
        const int cost = kLeafEntryBytes + (share_with != 0 ? 0 : static_cast<int>(key.size()));
        usable = v.key_start() - (kNodeHeaderBytes + n * kLeafEntryBytes) >= cost;
      }))
    return InBlock::kFailed;
  if (exact) return fail(kCbtDuplicateEntry), InBlock::kFailed;
  if (equal_key) return fail(kCbtDuplicateKey), InBlock::kFailed;
  if (!equal_keys_allowed) {
    // The neighbour in key order can lie in the next or previous leaf.
    bool equal = false;
    if (p == n && next != 0) {
      if (!tree.inspect(next, [&](NodeView v) {
            equal = view_entries(v) > 0 && compare_keys(tree.compare(), v.key(0), key) == 0;
          }))
        return InBlock::kFailed;
      if (equal) return fail(kCbtDuplicateKey), InBlock::kFailed;
    }
    if (p == 0 && prev != 0) {
      if (!tree.inspect(prev, [&](NodeView v) {
            const int count = view_entries(v);
            equal = count > 0 && compare_keys(tree.compare(), v.key(count - 1), key) == 0;
          }))
        return InBlock::kFailed;
      if (equal) return fail(kCbtDuplicateKey), InBlock::kFailed;
    }
  }
  if (!usable) return InBlock::kDeclined;

  cursors_after_insert(tree.file(), leaf, p);
  PoolFile* pool_file = tree.file().pool_file;
  std::uint8_t* d = pool_get_block(pool_file, leaf);
  if (!d) return fail(kCbtReadFailed), InBlock::kFailed;
  const NodeView v{d};
  const int key_start = v.key_start();
  int at = 0;
  int length = static_cast<int>(key.size());
  if (share_with != 0) {
    // The entry takes its neighbour's copy, and so its spelling.
    const int neighbour = share_with < 0 ? p - 1 : p;
    at = v.key_offset(neighbour);
    length = v.key_length(neighbour);
  } else {
    // The keys of the entries before p move down to make room for the new
    // key right before entry p's.
    const int end = p < n ? v.key_offset(p) : tree.block_size();
    std::memmove(d + key_start - length, d + key_start, static_cast<std::size_t>(end - key_start));
    std::memcpy(d + end - length, key.data(), key.size());
    for (int i = 0; i < p; ++i)
      put16(d + kNodeHeaderBytes + i * kLeafEntryBytes,
            static_cast<std::uint16_t>(v.key_offset(i) - length));
    put16(d + 14, static_cast<std::uint16_t>(key_start - length));
    at = end - length;
  }
  std::uint8_t* entry = d + kNodeHeaderBytes + p * kLeafEntryBytes;
  std::memmove(entry + kLeafEntryBytes, entry, static_cast<std::size_t>((n - p) * kLeafEntryBytes));
  put16(entry, static_cast<std::uint16_t>(at));
  put16(entry + 2, static_cast<std::uint16_t>(length));
  put32(entry + 4, static_cast<std::uint32_t>(value));
  put16(d + 12, static_cast<std::uint16_t>(n + 1));
  if (pool_release_changed(pool_file, d, false) != 1) return fail(kCbtWriteFailed), InBlock::kFailed;
  return InBlock::kDone;
}

}  // namespace db::btree
