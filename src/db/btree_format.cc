// Encoding and decoding of the index file's header and node blocks, field by
// field in little-endian order, and the two key comparisons.
#include "db/btree_format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace db {

namespace {
using btree::compare_bytes;
int fold(unsigned char c) { return btree::kFoldTable[c]; }

// Whether two keys of equal length are equal with a-z taken as A-Z.
bool equal_folded(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y && fold(x) != fold(y)) return false;
  }
  return true;
}
}  // namespace

int compare_ordinary(std::string_view a, std::string_view b) { return compare_bytes<true>(a, b); }

int compare_plain(std::string_view a, std::string_view b) { return compare_bytes<false>(a, b); }

}  // namespace db

namespace db::btree {

namespace {
void put_header_words(const CbtHeader& h, std::uint8_t* p) {
  put16(p + 0, h.block_size);
  put32(p + 2, h.root);
  put32(p + 6, h.highest_block);
  put32(p + 10, h.first_leaf);
  put32(p + 14, h.last_leaf);
  put32(p + 18, h.free_list);
  put16(p + 22, h.height);
}
std::uint16_t xor_words(const std::uint8_t* p) {
  std::uint16_t check = 0;
  for (int i = 0; i < 12; ++i) check ^= get16(p + 2 * i);
  return check;
}
}  // namespace

std::uint16_t header_check_word(const CbtHeader& header) {
  std::uint8_t words[24];
  put_header_words(header, words);
  return xor_words(words);
}

void encode_header(const CbtHeader& header, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  put_header_words(header, block.data());
  put16(block.data() + 24, xor_words(block.data()));
}

bool decode_header(std::span<const std::uint8_t> block, CbtHeader* header) {
  if (block.size() < kHeaderBytes) return false;
  const std::uint8_t* p = block.data();
  header->block_size = get16(p);
  header->root = get32(p + 2);
  header->highest_block = get32(p + 6);
  header->first_leaf = get32(p + 10);
  header->last_leaf = get32(p + 14);
  header->free_list = get32(p + 18);
  header->height = get16(p + 22);
  return get16(p + 24) == xor_words(p);
}

bool keys_share(CbtCompare compare, std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (compare == compare_ordinary || compare == compare_plain) {
    // The two built-in comparisons find keys equal exactly when their bytes
    // are equal (two free-space keys) or equal folded (any other pair), so
    // equality needs no ordering.
    auto free_space = [](std::string_view k) {
      return !k.empty() && static_cast<unsigned char>(k[0]) >= 0xFE;
    };
    if (a.empty()) return true;
    // Neighbouring keys mostly differ in their last byte: a last byte that
    // differs even folded settles it at once.
    auto x = static_cast<unsigned char>(a.back());
    auto y = static_cast<unsigned char>(b.back());
    if (x != y && fold(x) != fold(y)) return false;
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
    if (free_space(a) && free_space(b)) return false;
    return equal_folded(a, b);
  }
  return compare_keys(compare, a, b) == 0;
}

bool node_bounds_ok(std::span<const std::uint8_t> block, int block_size) {
  NodeView v{block.data()};
  int count = v.count();
  if (count < -1) return false;
  int n = std::max(count, 0);
  int es = v.entry_size();
  if (kNodeHeaderBytes + n * es > block_size) return false;
  if (v.key_start() > block_size) return false;
  for (int i = 0; i < n; ++i) {
    if (v.key_offset(i) + v.key_length(i) > block_size) return false;
  }
  return true;
}

bool decode_node(std::span<const std::uint8_t> block, int block_size, std::uint32_t number,
                 Node* node) {
  if (!node_bounds_ok(block, block_size)) return false;
  NodeView v{block.data()};
  node->block = number;
  node->leaf = v.leaf();
  node->has_leftmost = !node->leaf && v.count() >= 0;
  node->leftmost = node->leaf ? 0 : v.leftmost();
  node->prev = v.prev();
  node->next = v.next();
  int n = std::max(v.count(), 0);
  // Entries are overwritten in place, so a node loaded again into the same
  // object reuses the key strings it already holds.
  node->entries.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Entry& e = node->entries[static_cast<std::size_t>(i)];
    e.key.assign(v.key(i));
    e.value = v.value(i);
    e.child = node->leaf ? 0 : v.child(i);
  }
  return true;
}

void encode_node(const Node& node, int block_size, CbtCompare compare,
                 std::span<std::uint8_t> block) {
  std::uint8_t* p = block.data();
  // Where the old contents lay, so that what they leave can be cleared.
  NodeView old{p};
  int old_count = old.count();
  int old_array_end = kNodeHeaderBytes + std::max(old_count, 0) * old.entry_size();
  int old_key_start = std::min(old.key_start(), block_size);
  if (old_count < -1 || old_array_end > block_size) {
    old_array_end = kNodeHeaderBytes;
    old_key_start = block_size;
  }

  int n = static_cast<int>(node.entries.size());
  int es = node.entry_size();
  // Whether each entry shares the previous key's copy; on the stack for the
  // entry counts of common block sizes.
  std::array<bool, 256> local{};
  std::vector<bool> heap(n > 256 ? static_cast<std::size_t>(n) : 0);
  auto set_shared = [&](std::size_t i, bool v) {
    if (n > 256)
      heap[i] = v;
    else
      local[i] = v;
  };
  auto is_shared = [&](std::size_t i) -> bool { return n > 256 ? heap[i] : local[i]; };
  int key_bytes = 0;
  for (int i = 0; i < n; ++i) {
    const auto& key = node.entries[static_cast<std::size_t>(i)].key;
    bool share =
        i > 0 && keys_share(compare, node.entries[static_cast<std::size_t>(i) - 1].key, key);
    set_shared(static_cast<std::size_t>(i), share);
    if (!share) key_bytes += static_cast<int>(key.size());
  }
  int key_start = block_size - key_bytes;

  put32(p + 0, node.leaf ? kLeafMarker : (node.has_leftmost ? node.leftmost : kLeafMarker));
  put32(p + 4, node.prev);
  put32(p + 8, node.next);
  put16(p + 12, static_cast<std::uint16_t>(node.count()));
  put16(p + 14, static_cast<std::uint16_t>(key_start));
  int offset = key_start;
  int previous_offset = key_start;
  for (int i = 0; i < n; ++i) {
    const Entry& e = node.entries[static_cast<std::size_t>(i)];
    std::uint8_t* q = p + kNodeHeaderBytes + i * es;
    const bool share = is_shared(static_cast<std::size_t>(i));
    int at = share ? previous_offset : offset;
    if (!share) {
      std::copy(e.key.begin(), e.key.end(), p + offset);
      offset += static_cast<int>(e.key.size());
    }
    previous_offset = at;
    put16(q, static_cast<std::uint16_t>(at));
    put16(q + 2, static_cast<std::uint16_t>(e.key.size()));
    put32(q + 4, static_cast<std::uint32_t>(e.value));
    if (!node.leaf) put32(q + 8, e.child);
  }
  int array_end = kNodeHeaderBytes + n * es;
  // Clear the bytes the old entries and keys held that are now free.
  auto clear = [&](int from, int to) {
    from = std::max(from, array_end);
    to = std::min(to, key_start);
    if (from < to) std::fill(p + from, p + to, std::uint8_t{0});
  };
  clear(kNodeHeaderBytes, old_array_end);
  clear(old_key_start, block_size);
}

int used(const Node& node, int i, int j, CbtCompare compare) {
  if (j < i) return 0;
  int total = (j - i + 1) * node.entry_size();
  for (int k = i; k <= j; ++k) {
    const auto& key = node.entries[static_cast<std::size_t>(k)].key;
    if (k > i && keys_share(compare, node.entries[static_cast<std::size_t>(k) - 1].key, key))
      continue;
    total += static_cast<int>(key.size());
  }
  return total;
}

int entry_cost(const Node& node, const Entry& e, int p, CbtCompare compare) {
  int n = static_cast<int>(node.entries.size());
  bool share =
      (p > 0 && keys_share(compare, node.entries[static_cast<std::size_t>(p) - 1].key, e.key)) ||
      (p < n && keys_share(compare, node.entries[static_cast<std::size_t>(p)].key, e.key));
  return node.entry_size() + (share ? 0 : static_cast<int>(e.key.size()));
}

}  // namespace db::btree
