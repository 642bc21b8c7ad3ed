// The index file format, field by field, and the decoded form of a node.
//
// All integers are little-endian. Block n occupies bytes n*B .. n*B+B-1,
// where B is the block size. Block 0 is the header; every other block is a
// node or a free block.
//
// Header block (block 0; the bytes after offset 25 are 0):
//
//   Offset Size Meaning
//   ------ ---- ---------------------------------------------------------------
//        0    2 B, the block size (37 at least)
//        2    4 root node's block number; 0 when the tree is empty
//        6    4 highest block number ever allocated (0 in a new file)
//       10    4 first leaf (leftmost node of the leaf level); 0 when empty
//       14    4 last leaf; 0 when empty
//       18    4 first block of the free-block list; 0 when none
//       22    2 height: node levels (1 when the root is a leaf, 0 when empty)
//       24    2 check word: exclusive or of the twelve 16-bit words at 0..22
//
// Node block:
//
//   Offset Size Meaning
//   ------ ---- ---------------------------------------------------------------
//        0    4 leaf: 0xFFFFFFFF; internal node: leftmost child's block number
//        4    4 previous node on the same level (0 at the left end)
//        8    4 next node on the same level (0 at the right end)
//       12    2 entry count (signed); -1 in an internal node without children
//       14    2 key area start: offset of the lowest key byte (B when no key)
//       16  8*n leaf entries:     key offset u16, key length u16, value s32
//       16 12*n internal entries: key offset u16, key length u16, value s32,
//                                 child to the entry's right u32
//    start  ... key bytes, in entry order, packed against the end of the block
//
// Free block: offset 0 holds 0, offset 4 the next free block (0 at the end).
//
// Invariants (numbered; btree_check.cc checks exactly these):
//  1. The header's block size is at least 37 and the check word is the
//     exclusive or of the twelve words before it.
//  2. The root, first leaf and last leaf are all 0 with height 0, or all
//     non-zero with height >= 1; every block number is at most the highest
//     block allocated, and the file is exactly blocks 0 to the highest long
//     (a longer file has a stale header: it was changed but not flushed).
//  3. A node's count and key area start lie inside the block; the entry array
//     ends at or before the key area start.
//  4. Key bytes lie in entry order without gaps: entry 0's key starts at the
//     key area start, each next key starts where the previous ended or shares
//     the previous key's offset, and the last key ends at B.
//  5. Adjacent entries of a node share one copy of their key exactly when
//     their keys compare equal.
//  6. Entries are in strictly ascending (key, value) order within each node
//     and from left to right along each level; keys beginning with 0xFE or
//     0xFF compare plainly with each other, all others by the comparison.
//  7. Every level is one chain of nodes linked by previous and next, from a
//     node with previous 0 to a node with next 0, all of one kind (leaves at
//     the bottom level only), and the tree is as high as the header says.
//  8. The header's first and last leaf are the two ends of the leaf chain.
//  9. Every node except the root is referenced exactly once by its parent
//     (leftmost child or an entry's child), children of a node are adjacent
//     on their level in reference order, and every internal node has a
//     leftmost child (count >= 0); no leaf is empty.
// 10. Every internal entry's (key, value) is not greater than the smallest
//     entry of its child's subtree, and greater than every entry of the
//     subtree to its left.
// 11. The free list is a chain of blocks whose offset 0 holds 0, ending in 0,
//     without a loop; no node refers to a free block.
// 12. Every block from 1 to the highest is either in the tree or on the free
//     list, never both.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "db/btree.h"

namespace db::btree {

inline constexpr int kHeaderBytes = 26;
inline constexpr int kNodeHeaderBytes = 16;
inline constexpr int kLeafEntryBytes = 8;
inline constexpr int kInternalEntryBytes = 12;
inline constexpr int kMinBlockSize = 37;
inline constexpr int kDefaultBlockSize = 512;
inline constexpr std::uint32_t kLeafMarker = 0xFFFFFFFFu;
// Keys may be at most the buffer size less this many bytes.
inline constexpr int kKeyReserve = 28;

// Little-endian fields; inline, as every search reads them.
inline std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t header_check_word(const CbtHeader& header);
void encode_header(const CbtHeader& header, std::span<std::uint8_t> block);
// Decodes the first 26 bytes; false when the check word does not match.
bool decode_header(std::span<const std::uint8_t> block, CbtHeader* header);

// One entry of a decoded node; `child` is used by internal nodes only.
struct Entry {
  std::string key;
  std::int32_t value = 0;
  std::uint32_t child = 0;
};

// A node decoded from its block. `has_leftmost` false is an internal node
// with count -1. Sharing of key copies is not stored: it follows from the
// comparison whenever the node is encoded.
struct Node {
  std::uint32_t block = 0;
  bool leaf = true;
  bool has_leftmost = false;
  std::uint32_t leftmost = 0;
  std::uint32_t prev = 0;
  std::uint32_t next = 0;
  std::vector<Entry> entries;

  int count() const { return leaf || has_leftmost ? static_cast<int>(entries.size()) : -1; }
  int entry_size() const { return leaf ? kLeafEntryBytes : kInternalEntryBytes; }
  // The child left of entry i: the leftmost child for i = 0, else entry
  // i - 1's child. child_at(-1) is the leftmost child too.
  std::uint32_t child_at(int position) const {
    return position < 0 ? leftmost : entries[static_cast<std::size_t>(position)].child;
  }
};

// Raw reads of a node block, used by searches that need no decoding.
struct NodeView {
  const std::uint8_t* data;
  bool free_block() const { return get32(data) == 0; }
  bool leaf() const { return get32(data) == kLeafMarker && count() >= 0; }
  std::uint32_t leftmost() const { return get32(data); }
  std::uint32_t prev() const { return get32(data + 4); }
  std::uint32_t next() const { return get32(data + 8); }
  int count() const { return static_cast<std::int16_t>(get16(data + 12)); }
  int key_start() const { return get16(data + 14); }
  int entry_size() const { return leaf() ? kLeafEntryBytes : kInternalEntryBytes; }
  const std::uint8_t* entry(int i) const { return data + kNodeHeaderBytes + i * entry_size(); }
  int key_offset(int i) const { return get16(entry(i)); }
  int key_length(int i) const { return get16(entry(i) + 2); }
  std::int32_t value(int i) const { return static_cast<std::int32_t>(get32(entry(i) + 4)); }
  std::uint32_t child(int i) const { return get32(entry(i) + 8); }
  std::string_view key(int i) const {
    return {reinterpret_cast<const char*>(data) + key_offset(i),
            static_cast<std::size_t>(key_length(i))};
  }
};

// The header fields of a node block as decode_node sets them in a Node.
inline bool view_leaf(NodeView v) { return v.leaf(); }
inline bool view_has_leftmost(NodeView v) { return !v.leaf() && v.count() >= 0; }
inline std::uint32_t view_leftmost(NodeView v) { return v.leaf() ? 0 : v.leftmost(); }
// The number of entries decode_node gives the node.
inline int view_entries(NodeView v) { return v.count() < 0 ? 0 : v.count(); }

// True when the node's count, key area and entry offsets all lie inside a
// block of size B (so that decoding cannot read past it).
bool node_bounds_ok(std::span<const std::uint8_t> block, int block_size);
bool decode_node(std::span<const std::uint8_t> block, int block_size, std::uint32_t number,
                 Node* node);
// Writes the node into its block: header, entries, keys packed against the
// end with one copy for adjacent equal keys. Bytes the old contents of the
// block used and the new ones leave free are cleared to 0; other free bytes
// keep what they held.
void encode_node(const Node& node, int block_size, CbtCompare compare,
                 std::span<std::uint8_t> block);

// a-z taken as A-Z, every other byte as itself.
inline constexpr std::array<std::uint8_t, 256> kFoldTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return table;
}();

// The built-in comparisons: byte by byte (a-z taken as A-Z when kFold), a
// shorter key before a longer one it begins.
template <bool kFold>
inline int compare_bytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // Keys next to each other share long beginnings: equal stretches are
  // passed eight bytes at a time.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]);
    int y = static_cast<unsigned char>(b[i]);
    // Equal bytes are equal folded too; only a difference needs the table.
    if (x == y) continue;
    if constexpr (kFold) {
      x = kFoldTable[static_cast<unsigned char>(x)];
      y = kFoldTable[static_cast<unsigned char>(y)];
      if (x == y) continue;
    }
    return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Compares two keys as the tree orders them: keys that both begin with 0xFE
// or 0xFF (the data file's free-space keys, which hold binary numbers) always
// compare plainly, whichever comparison the cursor carries; every other pair
// by the cursor's comparison, except that a cursor with the plain comparison
// (the free-space cursor) orders the other keys ordinarily, as they were
// stored. One file thus has one order whichever cursor changes it.
inline int compare_keys(CbtCompare compare, std::string_view a, std::string_view b) {
  auto free_space = [](std::string_view k) {
    return !k.empty() && static_cast<unsigned char>(k[0]) >= 0xFE;
  };
  if (free_space(a) && free_space(b)) return compare_bytes<false>(a, b);
  // The other keys of the file (directory and indexes) were placed with the
  // ordinary comparison; a change made through the free-space cursor that
  // moves them about must order them the same way.
  if (compare == compare_plain || compare == compare_ordinary) return compare_bytes<true>(a, b);
  return compare(a, b);
}
// Orders entries by key, then by value as a signed number.
inline int compare_entries(CbtCompare compare, std::string_view ka, std::int32_t va,
                           std::string_view kb, std::int32_t vb) {
  const int c = compare_keys(compare, ka, kb);
  if (c != 0) return c;
  return va < vb ? -1 : (va > vb ? 1 : 0);
}

// True when the two keys share one copy in a node.
bool keys_share(CbtCompare compare, std::string_view a, std::string_view b);
// The bytes entries i..j take (entries and their keys, copies shared).
int used(const Node& node, int i, int j, CbtCompare compare);
// The size entry e takes at position p of the node (entry size plus its key,
// or just the entry size when it shares the key of entry p - 1 or p).
int entry_cost(const Node& node, const Entry& e, int p, CbtCompare compare);

}  // namespace db::btree
