// Node access through the pool, block allocation and the free-block list,
// and the cursor corrections that follow every elementary change of a leaf.
// Each helper pins one block at a time and releases it before it returns.
#include <algorithm>
#include <utility>

#include "db/btree_internal.h"

// Moves nodes between pool blocks and decoded Node objects, and keeps the free list, the sibling
// links and the cursors in step with them. load decodes a block into a Node the caller owns and
// store encodes it back, while pin_node hands out the block's own bytes, which stay pinned until
// unpin. Failures set cbt_error through fail and come back as false or null, so each caller can
// pass them straight up. allocate takes from the header's free list before it extends the file,
// and free_node pushes onto that list. The cursors_after_ functions rewrite stored positions and
// marks by arithmetic alone, without reading a block.
int cbt_error = kCbtOk;

namespace db::btree {

// A reused node still holds what its last borrower left in it, so a borrower must overwrite it
// whole before reading it, as build_level does by assigning Node{}.
SpareNode::SpareNode() {
  auto& spare = btree_state().spare_nodes;
  if (spare.empty()) {
    node_ = std::make_unique<Node>();
  } else {
    node_ = std::move(spare.back());
    spare.pop_back();
  }
}

SpareNode::~SpareNode() {
  // A few are enough for the deepest nesting of steps that borrow them.
  auto& spare = btree_state().spare_nodes;
  // With 16 kept already, the node is freed together with node_.
  if (spare.size() < 16) spare.push_back(std::move(node_));
}

// The constant false lets a bool function write "return fail(code)"; functions that return a
// pointer add ", nullptr" after the call.
bool fail(int code) {
  cbt_error = code;
  return false;
}

bool cursor_known(const CbtCursor* cursor) {
  auto& cursors = btree_state().cursors;
  // Only addresses are compared and the cursor is not read through, so a pointer to a cursor no
  // longer in the list is simply not found.
  bool known = cursor && std::any_of(cursors.begin(), cursors.end(),
                                     [&](const auto& c) { return c.get() == cursor; });
  if (!known) cbt_error = kCbtUnknownCursor;
  return known;
}

namespace {

// A pinned block, released unchanged unless hand_back_changed() was called.
class Pinned {
 public:
  Pinned(PoolFile* file, std::uint8_t* data) : file_(file), data_(data) {}
  // A copy would release the same pin a second time.
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  ~Pinned() {
    // Covers the early returns; the outcome of this release is dropped, so paths that must report
    // it call release() or release_changed() themselves.
    if (data_) pool_release(file_, data_);
  }
  std::uint8_t* data() const { return data_; }
  bool release() {
    // data_ is emptied before the pool is called, so the destructor does not release again even
    // when this release fails. Call just one of the two release methods, and only once.
    std::uint8_t* d = std::exchange(data_, nullptr);
    return pool_release(file_, d) == 1 || fail(kCbtReleaseFailed);
  }
  bool release_changed(bool write_now) {
    std::uint8_t* d = std::exchange(data_, nullptr);
    return pool_release_changed(file_, d, write_now) == 1 || fail(kCbtWriteFailed);
  }

 private:
  PoolFile* file_;
  std::uint8_t* data_;
};

}  // namespace

bool Tree::load(std::uint32_t block, Node* node) {
  if (block == 0 || block > header().highest_block) return fail(kCbtFreeBlockReferenced);
  std::uint8_t* data = pool_get_block(file_.pool_file, block);
  if (!data) return fail(kCbtReadFailed);
  Pinned pin(file_.pool_file, data);
  auto span = std::span<const std::uint8_t>(data, static_cast<std::size_t>(block_size()));
  if (NodeView{data}.free_block() || !decode_node(span, block_size(), block, node)) {
    // Released before fail() is called, so that the free-block code is the one left in cbt_error
    // even if the release fails too.
    pin.release();
    return fail(kCbtFreeBlockReferenced);
  }
  return pin.release();
}

// On success the caller owns the pin and must give it back through unpin; on null nothing stays
// pinned.
const std::uint8_t* Tree::pin_node(std::uint32_t block) {
  if (block == 0 || block > header().highest_block) return fail(kCbtFreeBlockReferenced), nullptr;
  std::uint32_t known = 0;
  std::uint8_t* data = pool_get_block(file_.pool_file, block, &known);
  if (!data) return fail(kCbtReadFailed), nullptr;
  // A block whose bytes passed the checks and have not changed since needs
  // them no more.
  if ((known & kBoundsChecked) != 0) return data;
  auto span = std::span<const std::uint8_t>(data, static_cast<std::size_t>(block_size()));
  if (NodeView{data}.free_block() || !node_bounds_ok(span, block_size())) {
    pool_release(file_.pool_file, data);
    return fail(kCbtFreeBlockReferenced), nullptr;
  }
  // The new mark is added to those already known, so that other findings about the block are kept.
  mark(data, known | kBoundsChecked);
  return data;
}

bool Tree::unpin(const std::uint8_t* data) {
  return pool_release(file_.pool_file, const_cast<std::uint8_t*>(data)) == 1 ||
         fail(kCbtReleaseFailed);
}

// node.block must already name a block of the file, since a fresh node gets its number from
// allocate first.
bool Tree::store(const Node& node) {
  std::uint8_t* data = pool_get_block(file_.pool_file, node.block);
  if (!data) return fail(kCbtReadFailed);
  Pinned pin(file_.pool_file, data);
  encode_node(node, block_size(), compare_,
              std::span<std::uint8_t>(data, static_cast<std::size_t>(block_size())));
  return pin.release_changed(false);
}

// Entries are ordered by key and then by value, so the new value must keep entry i in its place
// among neighbours with an equal key. The entry's first four bytes hold the key's offset and
// length, which is why the value is written 4 bytes in.
bool Tree::store_value(std::uint32_t leaf, int i, std::int32_t value) {
  std::uint32_t known = 0;
  std::uint8_t* data = pool_get_block(file_.pool_file, leaf, &known);
  if (!data) return fail(kCbtReadFailed);
  // A value takes no part in the bounds or the layout: what was found of
  // them stays true.
  put32(data + kNodeHeaderBytes + i * kLeafEntryBytes + 4, static_cast<std::uint32_t>(value));
  return pool_release_changed_marked(file_.pool_file, data, known) == 1 || fail(kCbtWriteFailed);
}

bool Tree::smallest(std::uint32_t block, Entry* entry) {
  // The bound ends a descent that runs in a circle. A lone leaf has height 1, so a sound tree of
  // height 3 reaches its leaf at the third block and the loop permits a fourth before it fails.
  for (int depth = 0; depth <= header().height; ++depth) {
    bool leaf = false;
    bool usable = true;
    if (!inspect(block, [&](NodeView v) {
          leaf = view_leaf(v);
          if (leaf) {
            usable = view_entries(v) > 0;
            if (usable) {
              entry->key.assign(v.key(0));
              entry->value = v.value(0);
              entry->child = 0;
            }
          } else {
            usable = view_has_leftmost(v);
            // Changes the loop's own block number, so the next round inspects the leftmost child.
            block = view_leftmost(v);
          }
        }))
      return false;
    if (!usable) return fail(kCbtFreeBlockReferenced);
    if (leaf) return true;
  }
  return fail(kCbtFreeBlockReferenced);
}

// A reused block keeps its free marker and old link until the caller writes a node into it. With a
// free list of 7, 4, the first call gives 7 and makes 4 the head, the second gives 4, and the
// third extends the file.
bool Tree::allocate(std::uint32_t* block) {
  CbtHeader& h = header();
  if (h.free_list != 0) {
    std::uint32_t head = h.free_list;
    if (head > h.highest_block) return fail(kCbtFreeBlockReferenced);
    std::uint8_t* data = pool_get_block(file_.pool_file, head);
    if (!data) return fail(kCbtReadFailed);
    Pinned pin(file_.pool_file, data);
    // A block taken from the free list must be free: a list that runs in a
    // circle would otherwise hand out a block the tree uses.
    const bool free = get32(data) == 0;
    // Copied out while the block is pinned, as the bytes may not be read after the release.
    std::uint32_t next = get32(data + 4);
    if (!pin.release()) return false;
    if (!free) return fail(kCbtFreeBlockReferenced);
    // The head moves only after every check has passed, so a failure leaves the list as it was.
    h.free_list = next;
    *block = head;
    return true;
  }
  std::uint32_t fresh = h.highest_block + 1;
  std::uint8_t* data = pool_new_block(file_.pool_file, fresh);
  if (!data) return fail(kCbtNoNewBlock);
  Pinned pin(file_.pool_file, data);
  // The block is on disk at once, so that the file always holds every
  // block up to the highest.
  if (!pin.release_changed(true)) return false;
  // Raised only once the write has succeeded, so the header does not count a block that failed to
  // reach the file.
  h.highest_block = fresh;
  *block = fresh;
  return true;
}

namespace {
// Writes an empty node's 16 header bytes over whatever the block held.
bool init_node(Tree& tree, const Node& node) {
  std::uint8_t* data = pool_get_block(tree.file().pool_file, node.block);
  if (!data) return fail(kCbtReadFailed);
  Pinned pin(tree.file().pool_file, data);
  // An inner node without a leftmost child gets the same marker as a leaf, so the count below has
  // to tell the two apart: 0 for a leaf, -1 (stored as 65535) for an inner node.
  put32(data + 0, node.leaf || !node.has_leftmost ? kLeafMarker : node.leftmost);
  put32(data + 4, node.prev);
  put32(data + 8, node.next);
  put16(data + 12, static_cast<std::uint16_t>(node.leaf ? 0 : -1));
  // The key area starts at the block's end, meaning it is empty; keys later grow it downwards.
  put16(data + 14, static_cast<std::uint16_t>(tree.block_size()));
  return pin.release_changed(false);
}
}  // namespace

// The leaf flag and both links must be set before the call, as they go into the header written
// here. Entries are not written; they need a store.
bool Tree::make_node(Node* node) {
  if (!allocate(&node->block)) return false;
  return init_node(*this, *node);
}

// The return value tells whether the block could be read and released, and the answer itself is in
// *result.
bool Tree::is_free(std::uint32_t block, bool* result) {
  if (block == 0 || block > header().highest_block) return fail(kCbtFreeBlockReferenced);
  std::uint8_t* data = pool_get_block(file_.pool_file, block);
  if (!data) return fail(kCbtReadFailed);
  Pinned pin(file_.pool_file, data);
  *result = NodeView{data}.free_block();
  return pin.release();
}

// Links a new empty node in after x. With x = 5, its next = 9 and the fresh block 12, 12 gets prev
// 5 and next 9, and 9 gets prev 12. x.next becomes 12 only in memory, so the caller must store x.
bool Tree::new_node_right(Node& x, Node* fresh) {
  *fresh = Node{};
  fresh->leaf = x.leaf;
  fresh->has_leftmost = false;
  fresh->prev = x.block;
  fresh->next = x.next;
  if (!make_node(fresh)) return false;
  std::uint32_t block = fresh->block;
  if (x.next != 0) {
    SpareNode old_next_spare;
    Node& old_next = *old_next_spare;
    // x.next must still name the old neighbour here, which is why it is changed last.
    if (!load(x.next, &old_next)) return false;
    old_next.prev = block;
    if (!store(old_next)) return false;
  } else if (x.leaf) {
    header().last_leaf = block;
  }
  x.next = block;
  return true;
}

// The neighbours are loaded and stored afresh, so a decoded copy of one that the caller holds has
// an outdated link afterwards, and storing it would bring the freed block back into the chain.
bool Tree::free_node(const Node& node) {
  CbtHeader& h = header();
  // For the only leaf both links are 0, so first_leaf and last_leaf both become 0.
  if (node.leaf && node.prev == 0) h.first_leaf = node.next;
  if (node.leaf && node.next == 0) h.last_leaf = node.prev;
  if (node.prev != 0) {
    SpareNode left_spare;
    Node& left = *left_spare;
    if (!load(node.prev, &left)) return false;
    left.next = node.next;
    if (!store(left)) return false;
  }
  if (node.next != 0) {
    SpareNode right_spare;
    Node& right = *right_spare;
    if (!load(node.next, &right)) return false;
    right.prev = node.prev;
    if (!store(right)) return false;
  }
  std::uint8_t* data = pool_get_block(file_.pool_file, node.block);
  if (!data) return fail(kCbtReadFailed);
  Pinned pin(file_.pool_file, data);
  // The zero in the first word is what allocate tests for, and the second word links to the
  // previous head.
  put32(data + 0, 0);
  put32(data + 4, h.free_list);
  if (!pin.release_changed(false)) return false;
  h.free_list = node.block;
  return true;
}

namespace {
// Binary search over count sorted entries; compare_at(i) orders the key
// sought against entry i. The position of an equal entry (with *exact set),
// else where the key would go.
template <typename CompareAt>
int search_sorted(int count, CompareAt compare_at, bool* exact) {
  // Entries before low sort below the key and those after high sort above it. Seeking 25 in 10,
  // 20, 30, 40 tries 20 (low = 2), then 30 (high = 1), and returns 2. With no entries the loop is
  // skipped and the result is 0.
  int low = 0;
  int high = count - 1;
  *exact = false;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = compare_at(middle);
    if (c < 0) {
      high = middle - 1;
    } else if (c > 0) {
      low = middle + 1;
    } else {
      *exact = true;
      return middle;
    }
  }
  return low;
}
}  // namespace

// *exact needs key and value both equal; an entry with the same key but another value only decides
// the side on which the search goes on.
int Tree::search(const Node& node, std::string_view key, std::int32_t value, bool* exact) const {
  return search_sorted(
      static_cast<int>(node.entries.size()),
      [&](int i) {
        const Entry& e = node.entries[static_cast<std::size_t>(i)];
        return compare_entries(key, value, e.key, e.value);
      },
      exact);
}

// Keys are compared in the block's own bytes, so the block must stay pinned during the call.
int Tree::search(NodeView node, std::string_view key, std::int32_t value, bool* exact) const {
  return search_sorted(
      view_entries(node),
      [&](int i) { return compare_entries(key, value, node.key(i), node.value(i)); }, exact);
}

namespace {
template <typename Fn>
void for_each_position(OpenFile& file, Fn fn) {
  for (auto& cursor : btree_state().cursors) {
    if (cursor->file != &file) continue;
    // Other states name no entry, so there is nothing to correct.
    if (cursor->position.state == kCbtDone) fn(cursor->position);
    if (cursor->mark.state == kCbtDone) fn(cursor->mark);
  }
}
}  // namespace

// p is the new entry's index. After an insert at 2, a cursor at 2 moves to 3 and stays on its
// entry, while one at 1 is left alone.
void cursors_after_insert(OpenFile& file, std::uint32_t leaf, int p) {
  for_each_position(file, [&](CbtPosition& at) {
    if (at.node == static_cast<std::int32_t>(leaf) && at.index >= p) ++at.index;
  });
}

// new_count is the count after the removal. A cursor on the removed entry keeps index p, where its
// successor now lies. If the last of 5 entries goes (p = 4, new_count = 4), index 4 is past the
// end, and the cursor moves to entry 0 of the next leaf, or after the last entry if there is none.
void cursors_after_remove(OpenFile& file, std::uint32_t leaf, int p, int new_count,
                          std::uint32_t next_leaf) {
  for_each_position(file, [&](CbtPosition& at) {
    if (at.node != static_cast<std::int32_t>(leaf)) return;
    if (at.index > p) --at.index;
    if (at.index >= new_count) {
      if (next_leaf != 0) {
        at.node = static_cast<std::int32_t>(next_leaf);
        at.index = 0;
      } else {
        at = CbtPosition{kCbtAfterLast, -1, -1};
      }
    }
  });
}

// With left_count = 4, index 5 in x becomes index 1 in the fresh leaf.
void cursors_after_split(OpenFile& file, std::uint32_t x, int left_count, std::uint32_t fresh) {
  for_each_position(file, [&](CbtPosition& at) {
    if (at.node == static_cast<std::int32_t>(x) && at.index >= left_count) {
      at.node = static_cast<std::int32_t>(fresh);
      at.index -= left_count;
    }
  });
}

// y's entries follow z's, so z_count must be z's count before the merge: with 3 there, index 2 in
// y becomes 5 in z.
void cursors_after_merge(OpenFile& file, std::uint32_t y, std::uint32_t z, int z_count) {
  for_each_position(file, [&](CbtPosition& at) {
    if (at.node == static_cast<std::int32_t>(y)) {
      at.node = static_cast<std::int32_t>(z);
      at.index += z_count;
    }
  });
}

// i is the entry's index before it leaves and j its index once it has arrived; the two leaves must
// differ.
void cursors_after_move(OpenFile& file, std::uint32_t from, int i, std::uint32_t to, int j) {
  const auto f = static_cast<std::int32_t>(from);
  const auto t = static_cast<std::int32_t>(to);
  for_each_position(file, [&](CbtPosition& at) {
    // The branches exclude one another, so a position just moved to j is not also shifted to j +
    // 1.
    if (at.node == t && at.index >= j) {
      ++at.index;
    } else if (at.node == f && at.index == i) {
      at.node = t;
      at.index = j;
    } else if (at.node == f && at.index > i) {
      --at.index;
    }
  });
}

}  // namespace db::btree
