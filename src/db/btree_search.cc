// Read-only B+tree operations: the descent shared by every lookup, stepping
// through the leaves, and reading the entry a cursor stands on. Blocks are
// read straight from their pool buffers, one pinned at a time, and released
// unchanged at once; a cursor holds no block between calls.
#include <algorithm>
#include <cstring>
#include <utility>

#include "db/btree_internal.h"

using db::CbtPosition;
using db::btree::fail;
using db::btree::NodeView;

namespace {

// The end states name no block. A step leading back into the file therefore starts from the
// header's first or last leaf, not from a stored position.
constexpr CbtPosition kAfterLast{kCbtAfterLast, -1, -1};
constexpr CbtPosition kBeforeFirst{kCbtBeforeFirst, -1, -1};

// A block pinned for reading; released unchanged when it goes out of scope.
class ReadBlock {
 public:
  // A copy would release the same pin a second time in its destructor.
  ReadBlock(const ReadBlock&) = delete;
  ReadBlock& operator=(const ReadBlock&) = delete;
  explicit ReadBlock(db::btree::OpenFile& file) : file_(file) {}
  ~ReadBlock() {
    if (data_) pool_release(file_.pool_file, data_);
  }
  // Gets a node block (codes 6 and 20).
  bool get(std::uint32_t block) {
    // The old pin is given up before the new block is taken, so at most one is held. Setting data_
    // to null at once keeps the destructor from releasing it again if a check below fails.
    if (data_) pool_release(file_.pool_file, std::exchange(data_, nullptr));
    // Block numbers run from 1 to highest_block; 0 stands for "no block" in the links.
    if (block == 0 || block > file_.header.highest_block) return fail(kCbtFreeBlockReferenced);
    std::uint32_t known = 0;
    data_ = pool_get_block(file_.pool_file, block, &known);
    if (!data_) return fail(kCbtReadFailed);
    // Checks passed once hold while the block stays unchanged (Tree::pin_node).
    if ((known & db::btree::Tree::kBoundsChecked) != 0) return true;
    auto span =
        std::span<const std::uint8_t>(data_, static_cast<std::size_t>(file_.header.block_size));
    if (view().free_block() || !db::btree::node_bounds_ok(span, file_.header.block_size))
      return fail(kCbtFreeBlockReferenced);
    // Or-ing the flag in keeps whatever other bits the pool already holds for this block.
    pool_mark_block(file_.pool_file, data_, known | db::btree::Tree::kBoundsChecked);
    return true;
  }
  // The view points into the pinned buffer: it is dead after the next get() or once this object
  // goes, so callers fetch it afresh after each get().
  NodeView view() const { return NodeView{data_}; }

 private:
  db::btree::OpenFile& file_;
  std::uint8_t* data_ = nullptr;
};

// The key is a copy because it must outlive the pin taken during the descent. When position is an
// end state, key and value are left unset.
struct Found {
  CbtPosition position;
  std::string key;
  std::int32_t value = 0;
};

// Remembers the entry the cursor stands on at `at`.
void remember(CbtCursor* cursor, const CbtPosition& at, std::string_view key, std::int32_t value) {
  auto& seen = cursor->seen;
  seen.valid = true;
  seen.generation = cursor->file->generation;
  seen.position = at;
  seen.value = value;
  seen.key_length = static_cast<int>(key.size());
  // The first key byte as 0 to 255, or -1 for an empty key. Without the cast a byte such as 0xE9
  // could come out negative instead of 233 and be mixed up with the empty case.
  seen.prefix = key.empty() ? -1 : static_cast<unsigned char>(key[0]);
}

// What the cursor remembers of the entry it stands on; null when that may
// be out of date.
const db::btree::SeenEntry* recall(const CbtCursor* cursor) {
  const auto& seen = cursor->seen;
  // Both tests are needed: the generation rises when the file is changed (cbt_replace raises it),
  // while the position differs after the cursor has moved without remembering a new entry, as at
  // either end.
  if (!seen.valid || seen.generation != cursor->file->generation ||
      !(seen.position == cursor->position))
    return nullptr;
  return &seen;
}

// Descends to the first entry not smaller than (key, value).
bool descend(CbtCursor* cursor, std::string_view key, std::int32_t value, Found* found) {
  auto& file = *cursor->file;
  const auto& header = file.header;
  if (header.root == 0) {
    found->position = kAfterLast;
    return true;
  }
  ReadBlock block(file);
  std::uint32_t number = header.root;
  // The height bounds the loop, so child links that form a circle cannot keep it running; a height
  // of 0 still lets the root be read.
  for (int depth = 0; depth < std::max<int>(header.height, 1); ++depth) {
    if (!block.get(number)) return false;
    NodeView v = block.view();
    int low = 0;
    int high = v.count() - 1;
    bool exact = false;
    // Without an exact hit, low ends on the first entry greater than the sought one. With entries
    // 10, 20, 30 and 25 sought, middle 1 moves low to 2, middle 2 moves high to 1, and low stays
    // 2.
    while (low <= high) {
      int middle = (low + high) / 2;
      int c =
          db::btree::compare_entries(cursor->compare, key, value, v.key(middle), v.value(middle));
      if (c < 0) {
        high = middle - 1;
      } else if (c > 0) {
        low = middle + 1;
      } else {
        exact = true;
        low = middle;
        break;
      }
    }
    int p = low;
    if (!v.leaf()) {
      // An entry's child covers what lies from that entry up to the next one, so between entries
      // the child of the one before is taken: for p = 2 that is child(1). Below entry 0 only the
      // leftmost child is left.
      number = exact ? v.child(p) : (p > 0 ? v.child(p - 1) : v.leftmost());
      continue;
    }
    // All entries of this leaf are smaller than the sought one, so the first that is not smaller
    // opens the next leaf. The block number moves along, since the position must name the leaf
    // that holds the entry.
    if (p >= v.count()) {
      std::uint32_t next = v.next();
      if (next == 0) {
        found->position = kAfterLast;
        return true;
      }
      if (!block.get(next)) return false;
      number = next;
      p = 0;
      if (block.view().count() <= 0) return fail(kCbtFreeBlockReferenced);
    }
    NodeView leaf = block.view();
    found->position = CbtPosition{kCbtDone, static_cast<std::int32_t>(number), p};
    found->key.assign(leaf.key(p));
    found->value = leaf.value(p);
    return true;
  }
  // As many levels as the header claims were read and none was a leaf.
  return fail(kCbtFreeBlockReferenced);
}

bool usable(CbtCursor* cursor) {
  if (!db::btree::cursor_known(cursor)) return false;
  if (!db::btree_state().pool) return fail(kCbtNotInitialised);
  return true;
}

// Reads the entry at a position in state 1 (codes 6, 16, 20).
bool read_entry(CbtCursor* cursor, const CbtPosition& at, std::string* key, std::int32_t* value,
                int* length = nullptr) {
  ReadBlock block(*cursor->file);
  if (!block.get(static_cast<std::uint32_t>(at.node))) return false;
  NodeView v = block.view();
  // The index is tested against the block as it is now, because a stored position says nothing
  // about how many entries the leaf still has.
  if (!v.leaf() || at.index < 0 || at.index >= v.count()) return fail(kCbtBadIndex);
  if (key) key->assign(v.key(at.index));
  if (value) *value = v.value(at.index);
  if (length) *length = v.key_length(at.index);
  if (at == cursor->position) remember(cursor, at, v.key(at.index), v.value(at.index));
  return true;
}

// The cursor was placed anew: its walk starts.
void placed(CbtCursor* cursor) {
  cursor->hops = 0;
  cursor->hop_direction = 0;
}

// Counts a leaf link crossed; false (code 24) when the cursor has crossed
// more links in a row in this direction than the file has blocks.
bool hop(CbtCursor* cursor, int direction) {
  // Turning round starts a new count, so going back and forth across one link never adds up to a
  // cycle.
  if (cursor->hop_direction != direction) {
    cursor->hop_direction = direction;
    cursor->hops = 0;
  }
  // With highest_block 5, five links in a row pass and the sixth fails; a chain without a cycle
  // has fewer links than blocks.
  return ++cursor->hops <= cursor->file->header.highest_block || fail(kCbtLinkCycle);
}

// Steps from a position in state 1 by one entry forward or back, or places
// the cursor on the first or last entry; hands back the value.
int step(CbtCursor* cursor, int direction, std::int32_t* value) {
  auto& file = *cursor->file;
  ReadBlock block(file);
  // Work goes on in a copy, and the cursor takes it over only after the final checks, so a failed
  // step leaves its position where it was.
  CbtPosition at = cursor->position;
  if (at.state == kCbtDone) {
    if (!block.get(static_cast<std::uint32_t>(at.node))) return -1;
    NodeView v = block.view();
    if (at.index < 0 || at.index >= v.count()) return fail(kCbtBadIndex), -1;
    at.index += direction;
    // In a leaf of 4 entries, stepping on from index 3 gives 4 and leads to index 0 of the next
    // leaf; stepping back from 0 gives -1 and leads to the last entry of the previous one.
    if (at.index >= v.count() || at.index < 0) {
      std::uint32_t neighbour = direction > 0 ? v.next() : v.prev();
      if (neighbour == 0) {
        // Running off an end is a result, not a failure: the cursor rests there, *value stays
        // untouched, and a step the other way returns to the nearest entry.
        cursor->position = direction > 0 ? kAfterLast : kBeforeFirst;
        return cursor->position.state;
      }
      if (!hop(cursor, direction)) return -1;
      if (!block.get(neighbour)) return -1;
      at.node = static_cast<std::int32_t>(neighbour);
      at.index = direction > 0 ? 0 : block.view().count() - 1;
    }
  } else {
    placed(cursor);
    std::uint32_t leaf = direction > 0 ? file.header.first_leaf : file.header.last_leaf;
    if (leaf == 0) {
      cursor->position = direction > 0 ? kAfterLast : kBeforeFirst;
      return cursor->position.state;
    }
    if (!block.get(leaf)) return -1;
    at = CbtPosition{kCbtDone, static_cast<std::int32_t>(leaf),
                     direction > 0 ? 0 : block.view().count() - 1};
  }
  NodeView v = block.view();
  // This also catches an empty neighbour or end leaf, where the index chosen above is 0 or -1 with
  // a count of 0.
  if (!v.leaf() || at.index < 0 || at.index >= v.count()) return fail(kCbtBadIndex), -1;
  if (value) *value = v.value(at.index);
  cursor->position = at;
  remember(cursor, at, v.key(at.index), v.value(at.index));
  return kCbtDone;
}

}  // namespace

int cbt_find(CbtCursor* cursor, std::string_view key, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  placed(cursor);
  Found found;
  if (!descend(cursor, key, 0, &found)) return -1;
  // The position is taken over even when nothing was found, which leaves the cursor after the last
  // entry.
  cursor->position = found.position;
  if (found.position.state != kCbtDone) return found.position.state;
  remember(cursor, found.position, found.key, found.value);
  if (value) *value = found.value;
  // Only the key decides here, whatever the entry's value; cbt_find_exact compares both.
  return db::btree::compare_keys(cursor->compare, found.key, key) == 0 ? kCbtFoundExact
                                                                       : kCbtFoundGreater;
}

int cbt_find_exact(CbtCursor* cursor, std::string_view key, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  placed(cursor);
  // *value is both input and output. It is saved here because it is overwritten with the found
  // value before the final comparison; a null pointer searches for value 0.
  std::int32_t sought = value ? *value : 0;
  Found found;
  if (!descend(cursor, key, sought, &found)) return -1;
  cursor->position = found.position;
  if (found.position.state != kCbtDone) return found.position.state;
  remember(cursor, found.position, found.key, found.value);
  if (value) *value = found.value;
  return db::btree::compare_entries(cursor->compare, found.key, found.value, key, sought) == 0
             ? kCbtFoundExact
             : kCbtFoundGreater;
}

int cbt_next(CbtCursor* cursor, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  // Without this return, step would take the end state as a fresh start and wrap round to the
  // first entry.
  if (cursor->position.state == kCbtAfterLast) return kCbtAfterLast;
  return step(cursor, +1, value);
}

int cbt_prev(CbtCursor* cursor, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  if (cursor->position.state == kCbtBeforeFirst) return kCbtBeforeFirst;
  return step(cursor, -1, value);
}

int cbt_last(CbtCursor* cursor, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  CbtPosition saved = cursor->position;
  // Stepping back from after the last entry is what reads the last one. In an empty file the
  // cursor ends before the first entry, and the old position returns only on failure.
  cursor->position = kAfterLast;
  int result = step(cursor, -1, value);
  if (result == -1) cursor->position = saved;
  return result;
}

int cbt_scan(CbtCursor* cursor, CbtVisit visit, void* context) {
  if (!usable(cursor)) return -1;
  auto& file = *cursor->file;
  const auto& header = file.header;
  ReadBlock block(file);
  std::uint32_t leaf = header.first_leaf;
  std::uint32_t last = 0;
  for (std::uint32_t leaves = 0; leaf != 0; ++leaves) {
    // A chain longer than the file has blocks comes round again.
    if (leaves >= header.highest_block) return fail(kCbtLinkCycle), -1;
    if (!block.get(leaf)) return -1;
    NodeView v = block.view();
    if (!v.leaf() || v.count() <= 0) return fail(kCbtFreeBlockReferenced), -1;
    for (int i = 0; i < v.count(); ++i) {
      // A visitor that returns false ends the scan with the same result as a full one, and the
      // last-leaf check below is skipped. The block stays pinned during the call, and the key is
      // only good until it returns.
      if (!visit(context, v.key(i), v.value(i))) return 1;
    }
    last = leaf;
    leaf = v.next();
  }
  // The chain must end at the leaf the header names, otherwise a link broke off early and entries
  // were missed. For an empty file both are 0.
  if (last != header.last_leaf) return fail(kCbtFreeBlockReferenced), -1;
  return 1;
}

int cbt_key(CbtCursor* cursor, char* buffer, int size) {
  if (!usable(cursor)) return -1;
  if (cursor->position.state != kCbtDone) return cursor->position.state;
  std::string key;
  if (!read_entry(cursor, cursor->position, &key, nullptr)) return -1;
  int n = std::min(static_cast<int>(key.size()), size);
  if (n > 0) std::memcpy(buffer, key.data(), static_cast<std::size_t>(n));
  // The closing zero is written only if there is room: a 5-byte key fills a buffer of 5 without
  // one and gets it in a buffer of 6. A size of 0 or less writes nothing.
  if (static_cast<int>(key.size()) < size) buffer[key.size()] = '\0';
  return kCbtDone;
}

int cbt_key_length(CbtCursor* cursor, int* length) {
  if (!usable(cursor)) return -1;
  if (cursor->position.state != kCbtDone) return cursor->position.state;
  if (const auto* seen = recall(cursor)) {
    if (length) *length = seen->key_length;
    return kCbtDone;
  }
  int n = 0;
  if (!read_entry(cursor, cursor->position, nullptr, nullptr, &n)) return -1;
  if (length) *length = n;
  return kCbtDone;
}

int cbt_value(CbtCursor* cursor, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  if (cursor->position.state != kCbtDone) return cursor->position.state;
  if (const auto* seen = recall(cursor)) {
    if (value) *value = seen->value;
    return kCbtDone;
  }
  return read_entry(cursor, cursor->position, nullptr, value) ? kCbtDone : -1;
}

int cbt_key_prefix(CbtCursor* cursor, int* prefix) {
  if (!usable(cursor)) return -1;
  if (cursor->position.state != kCbtDone) return cursor->position.state;
  // The read is made for its side effect: read_entry remembers the entry at the cursor's own
  // position, so the prefix below is current either way.
  if (recall(cursor) == nullptr && !read_entry(cursor, cursor->position, nullptr, nullptr))
    return -1;
  if (prefix) *prefix = cursor->seen.prefix;
  return kCbtDone;
}

int cbt_mark(CbtCursor* cursor) {
  if (!usable(cursor)) return -1;
  // End states are marked too, and going back to such a mark returns that state without reading an
  // entry.
  cursor->mark = cursor->position;
  return kCbtDone;
}

int cbt_goto_mark(CbtCursor* cursor, std::int32_t* value) {
  if (!usable(cursor)) return -1;
  if (cursor->mark.state == -1) return fail(kCbtNoMark), -1;
  CbtPosition saved = cursor->position;
  // The position is set before the read because read_entry remembers only an entry the cursor
  // stands on; a failed read puts the old one back.
  cursor->position = cursor->mark;
  placed(cursor);
  if (cursor->position.state != kCbtDone) return cursor->position.state;
  if (!read_entry(cursor, cursor->position, nullptr, value)) {
    cursor->position = saved;
    return -1;
  }
  return kCbtDone;
}
