// The B+tree layer's own state and the helpers its operations share: the
// open file records, the cursors, node loading and storing through the pool,
// block allocation, and the corrections every cursor gets when a leaf
// changes. Not for use outside the layer.
//
// Invariants: one open file record per path; every cursor's record is on the
// list; a cursor in state 1 stands on an entry of a leaf; no block stays
// pinned once an operation returns.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "db/btree.h"
#include "db/btree_format.h"

namespace db::btree {

struct OpenFile {
  CbtHeader header;  // the header words as last read or changed
  std::uint16_t check_word = 0;
  std::string path;
  int cursors = 0;
  PoolFile* pool_file = nullptr;
  // Counts the changes of the tree (every insert, delete and replace, from
  // its start); what a cursor remembers of its entry holds for one count.
  std::uint64_t generation = 0;
};

// What a cursor saw of the entry it stands on when it last read it, so that
// asking for its value or key length again needs no block: valid while the
// cursor stands there and the tree has not changed since.
struct SeenEntry {
  bool valid = false;
  std::uint64_t generation = 0;
  CbtPosition position;
  std::int32_t value = 0;
  int key_length = 0;
  int prefix = -1;  // the key's first byte, -1 for the empty key
};

}  // namespace db::btree

struct CbtCursor {
  db::btree::OpenFile* file = nullptr;
  CbtCompare compare = nullptr;
  db::CbtPosition position;          // state, node, index
  db::CbtPosition mark{-1, -1, -1};  // state -1: no mark set
  db::btree::SeenEntry seen;
  // Leaf links crossed in a row in one direction (+1 next, -1 previous)
  // since the cursor was last placed; bounds every walk.
  std::uint32_t hops = 0;
  int hop_direction = 0;
  // The leaf the last descent of a change through this cursor reached (0:
  // none yet): a hint for the next one, which often ends there again
  // (finger_view).
  std::uint32_t finger = 0;
};

namespace db {

// The B+tree layer's part of the engine state: its pool, every open file
// record and every cursor.
struct BtreeState {
  Pool* pool = nullptr;  // null until cbt_init
  int buffer_size = 0;
  FileSystem* files = nullptr;
  std::list<std::unique_ptr<btree::OpenFile>> open_files;
  std::list<std::unique_ptr<CbtCursor>> cursors;
  // Decoded nodes no operation is using; see SpareNode.
  std::vector<std::unique_ptr<btree::Node>> spare_nodes;
};

BtreeState& btree_state();

}  // namespace db

namespace db::btree {

// A node object borrowed from the engine's spare ones for the length of a
// step and handed back after it: a node decoded into it reuses the entry
// array and key strings of earlier loads instead of allocating them again.
// Whatever it held before is overwritten by the next load.
class SpareNode {
 public:
  SpareNode();
  ~SpareNode();
  SpareNode(const SpareNode&) = delete;
  SpareNode& operator=(const SpareNode&) = delete;
  Node& operator*() const { return *node_; }
  Node* operator->() const { return node_.get(); }
  Node* get() const { return node_.get(); }

 private:
  std::unique_ptr<Node> node_;
};
bool cursor_known(const CbtCursor* cursor);  // sets code 15 when not
bool fail(int code);                         // sets cbt_error, returns false

// One operation's view of a file: its blocks and its comparison.
class Tree {
 public:
  explicit Tree(CbtCursor* cursor)
      : file_(*cursor->file), compare_(cursor->compare), finger_(cursor->finger) {}

  OpenFile& file() { return file_; }
  std::uint32_t& finger() { return finger_; }
  CbtHeader& header() { return file_.header; }
  CbtCompare compare() const { return compare_; }
  int block_size() const { return file_.header.block_size; }
  int capacity() const { return block_size() - kNodeHeaderBytes; }

  int compare_entries(std::string_view ka, std::int32_t va, std::string_view kb,
                      std::int32_t vb) const {
    return db::btree::compare_entries(compare_, ka, va, kb, vb);
  }
  bool share(std::string_view a, std::string_view b) const { return keys_share(compare_, a, b); }

  // Reads and decodes a node (codes 6, 9, 20). A reference to block 0, to a
  // block past the highest or to a free block is damage (code 20).
  bool load(std::uint32_t block, Node* node);
  // Encodes the node into its block and hands it back changed (codes 6, 8).
  bool store(const Node& node);
  // Writes a new value into entry i of the leaf in its block, the bytes that
  // storing the leaf with that one value changed would write (codes 6, 8).
  bool store_value(std::uint32_t leaf, int i, std::int32_t value);
  // Reads a node block without decoding it: checks it as load does, then
  // calls fn(NodeView) while the block is pinned and releases it. For steps
  // that need a few fields or a search, not the whole node.
  template <typename Fn>
  bool inspect(std::uint32_t block, Fn&& fn) {
    const std::uint8_t* data = pin_node(block);
    if (!data) return false;
    fn(NodeView{data});
    return unpin(data);
  }
  // The marks kept with a pinned node block (pool_block_marks): what was
  // found of its bytes since they last changed.
  // The two built-in comparisons share keys alike (keys_share), so one
  // finding of the layout holds for both.
  static constexpr std::uint32_t kBoundsChecked = 1;  // pin_node's checks passed
  static constexpr std::uint32_t kEncoded = 2;        // laid out as encoded (built-in comparisons)
  static constexpr std::uint32_t kNotEncoded = 4;     // laid out otherwise (built-in comparisons)
  std::uint32_t marks(const std::uint8_t* data) const {
    return pool_block_marks(file_.pool_file, data);
  }
  void mark(const std::uint8_t* data, std::uint32_t marks) const {
    pool_mark_block(file_.pool_file, data, marks);
  }
  // The first entry of the leaf reached by following leftmost children.
  bool smallest(std::uint32_t block, Entry* entry);

  // Takes a block from the free list or the end of the file (code 7, 6, 8).
  bool allocate(std::uint32_t* block);
  // Allocates a block and writes an empty node's header into it.
  bool make_node(Node* node);
  // True in *is_free when the block's offset 0 holds 0 (codes 6, 20).
  bool is_free(std::uint32_t block, bool* is_free);
  // Makes a new, empty node right of `x` (x is updated in memory and must be
  // stored by the caller); the new node is written.
  bool new_node_right(Node& x, Node* fresh);
  // Unlinks the node from its level (first and last leaf follow) and puts
  // its block at the head of the free list. Neighbours are loaded and stored.
  bool free_node(const Node& node);

  // Binary search: the position of the first entry not smaller than (key,
  // value), and whether that entry is equal.
  int search(const Node& node, std::string_view key, std::int32_t value, bool* exact) const;
  // The same search over a node's block.
  int search(NodeView node, std::string_view key, std::int32_t value, bool* exact) const;

 private:
  // Pins a node block after the checks of load (codes 6, 20); null on
  // failure, with the block released.
  const std::uint8_t* pin_node(std::uint32_t block);
  bool unpin(const std::uint8_t* data);  // code 16 on failure

  OpenFile& file_;
  CbtCompare compare_;
  std::uint32_t& finger_;
};

// Cursor corrections after an elementary change of a leaf, for every cursor
// of every database on the file and for their marks.
void cursors_after_insert(OpenFile& file, std::uint32_t leaf, int p);
// `new_count` entries are left; `next_leaf` is the leaf's next node.
void cursors_after_remove(OpenFile& file, std::uint32_t leaf, int p, int new_count,
                          std::uint32_t next_leaf);
// Entries from `left_count` on moved from `x` to the new node `fresh`.
void cursors_after_split(OpenFile& file, std::uint32_t x, int left_count, std::uint32_t fresh);
// `y` was appended to `z`, which held `z_count` entries before.
void cursors_after_merge(OpenFile& file, std::uint32_t y, std::uint32_t z, int z_count);
// One entry moved from (from, i) to (to, j), already inserted there: cursors
// on it follow it, the rest of both leaves keep their entries.
void cursors_after_move(OpenFile& file, std::uint32_t from, int i, std::uint32_t to, int j);

// Updates (btree_insert.cc, btree_delete.cc, btree_replace.cc).
struct Path {
  // Room for the levels of any tree of a few million entries, so that a
  // descent allocates once for each.
  Path() {
    blocks.reserve(8);
    positions.reserve(8);
  }
  std::vector<std::uint32_t> blocks;  // root first, the leaf last
  std::vector<int> positions;         // in the parent; -1 leftmost, root -2
};
// Descends from the root to the leaf for (key, value), reading each node
// once, and calls leaf_fn(NodeView, block) on the leaf while it is pinned.
// Internal nodes are searched in their blocks, without decoding.
template <typename Fn>
bool descend_view(Tree& tree, std::string_view key, std::int32_t value, Path* path, Fn&& leaf_fn) {
  path->blocks.clear();
  path->positions.clear();
  std::uint32_t block = tree.header().root;
  int position = -2;
  for (int depth = 0; depth <= tree.header().height; ++depth) {
    bool is_leaf = false;
    bool has_leftmost = false;
    std::uint32_t child = 0;
    int child_position = 0;
    if (!tree.inspect(block, [&](NodeView v) {
          is_leaf = view_leaf(v);
          if (is_leaf) {
            leaf_fn(v, block);
            return;
          }
          has_leftmost = view_has_leftmost(v);
          if (!has_leftmost) return;
          bool exact = false;
          int p = tree.search(v, key, value, &exact);
          child_position = exact ? p : p - 1;
          child = child_position < 0 ? view_leftmost(v) : v.child(child_position);
        }))
      return false;
    path->blocks.push_back(block);
    path->positions.push_back(position);
    if (is_leaf) {
      tree.finger() = block;
      return true;
    }
    if (!has_leftmost) return fail(kCbtFreeBlockReferenced);
    position = child_position;
    block = child;
  }
  return fail(kCbtFreeBlockReferenced);
}
// Calls leaf_fn(NodeView, block) on the leaf a descent for (key, value)
// would reach, when that is the leaf the file's last descent reached, as
// its entries and its place tell without the levels above: a key after
// its first entry (or any key, in the first leaf) and before its last (or
// any key, in the last leaf) is the leaf's. Only a block the pool holds,
// checked since it last changed, is looked at; the file is not read. False
// (leaf_fn not called, no code set) when it cannot tell.
template <typename Fn>
bool finger_view(Tree& tree, std::string_view key, std::int32_t value, Fn&& leaf_fn) {
  const std::uint32_t block = tree.finger();
  if (block == 0 || block > tree.header().highest_block) return false;
  std::uint32_t known = 0;
  std::uint8_t* data = pool_held_block(tree.file().pool_file, block, &known);
  if (data == nullptr) return false;
  const NodeView v{data};
  bool reached = false;
  if ((known & Tree::kBoundsChecked) != 0 && view_leaf(v)) {
    const int n = view_entries(v);
    reached = n > 0 &&
              (block == tree.header().first_leaf ||
               tree.compare_entries(key, value, v.key(0), v.value(0)) > 0) &&
              (block == tree.header().last_leaf ||
               tree.compare_entries(key, value, v.key(n - 1), v.value(n - 1)) < 0);
    if (reached) leaf_fn(v, block);
  }
  const int saved = pool_error;
  pool_release(tree.file().pool_file, data);
  pool_error = saved;
  return reached;
}
// The same, decoding the leaf into *leaf.
bool descend_path(Tree& tree, std::string_view key, std::int32_t value, Path* path, Node* leaf);
// Refuses keys too long for the pool or for an empty node (code 23).
bool key_acceptable(const Tree& tree, std::string_view key);
// Where (key, value) goes in `leaf`: code 18 if it exists, 17 if equal keys
// are refused and a neighbour (also across a leaf boundary) has an equal key.
bool check_new_entry(Tree& tree, const Node& leaf, std::string_view key, std::int32_t value,
                     bool equal_keys_allowed, int* p);
// Where an entry placed into a node ended up.
struct Placed {
  bool changed = false;      // something moved to a sibling or a node split
  std::uint32_t landed = 0;  // the node the entry ended in
};
// Inserts e into the node at its searched position, shifting into siblings
// under `parent` (0: none to use) or splitting when it does not fit.
bool place(Tree& tree, std::uint32_t block, std::uint32_t parent, Entry e, Placed* out, int depth);
// The same for a node just loaded and not changed since (x is changed).
bool place_into(Tree& tree, Node& x, std::uint32_t parent, Entry e, Placed* out, int depth);

// What a change made in a node's block came to: made, failed with the code
// set, or declined (nothing is changed; the caller decodes instead).
enum class InBlock { kDone, kFailed, kDeclined };
// Inserts (key, value) into its leaf in the blocks (btree_in_block.cc): when
// it fits the leaf, or when entries moving into a sibling as overflow moves
// them make room (*changed: the parent dropped a reference, to be
// repaired). *path is the descent's, as
// descend_view gives it. The checks and errors of tree_insert.
InBlock insert_in_leaf_block(Tree& tree, std::string_view key, std::int32_t value,
                             bool equal_keys_allowed, Path* path, bool* changed);
// Replaces (old_key, old_value) by (new_key, new_value) when the old entry
// lies in new_leaf, where the new one goes at its searched position p (the
// old entry still there): the old one is taken out in the leaf's block and
// the new one put in when it fits, else inserted as tree_insert does. The
// checks and errors of replace from there on.
InBlock replace_in_leaf_block(Tree& tree, std::string_view old_key, std::int32_t old_value,
                              std::string_view new_key, std::int32_t new_value,
                              std::uint32_t new_leaf, int p, bool equal_keys_allowed);
// Puts e into the node at its searched position when it fits there and is
// not a new first entry of an internal node; what place does then.
InBlock place_in_block(Tree& tree, std::uint32_t block, const Entry& e, Placed* out);

// The whole update algorithms; false with the code set.
bool tree_insert(Tree& tree, std::string_view key, std::int32_t value, bool equal_keys_allowed);
bool tree_delete(Tree& tree, std::string_view key, std::int32_t value);

bool entry_fits(const Tree& tree, const Node& node, const Entry& e, int p);
// The same, with `taken` = used_all(tree, node) known already.
bool entry_fits(const Tree& tree, const Node& node, int taken, const Entry& e, int p);
// The bytes all entries of the node take (used() over all of them).
int used_all(const Tree& tree, const Node& node);
// used_all kept up to date from its value `before` a change at one end of
// the node: after an entry went in at the front or the back, and before one
// is taken from the front or the back. Each equals used_all afterwards.
int used_after_insert_front(const Tree& tree, const Node& node, int before);
int used_after_insert_back(const Tree& tree, const Node& node, int before);
int used_before_remove_front(const Tree& tree, const Node& node, int before);
int used_before_remove_back(const Tree& tree, const Node& node, int before);

// used(node, i, j) of a node that does not change, in constant time.
class UsedTable {
 public:
  UsedTable(const Tree& tree, const Node& node);
  int operator()(int i, int j) const;

 private:
  const Node& node_;
  std::vector<int> prefix_;   // bytes of entries 0..k-1
  std::vector<bool> shared_;  // entry k shares entry k - 1's key
};
// Inserts an entry into a node's entries; a key equal to a neighbour's takes
// the neighbour's spelling, since the two will share one copy.
void node_insert(const Tree& tree, Node& node, int p, Entry e);
// Elementary leaf changes in memory, with the cursor corrections.
void leaf_insert_at(Tree& tree, Node& leaf, int p, Entry e);
void leaf_remove_at(Tree& tree, Node& leaf, int p);

}  // namespace db::btree
