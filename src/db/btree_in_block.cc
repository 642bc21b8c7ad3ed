// Changes of nodes made in their blocks: an entry's place is found by a
// binary search over the block, the entries after it and the keys before it
// are shifted, and the entry and its key are written (or taken out, with the
// bytes they leave cleared), instead of decoding the node into a Node,
// changing that and encoding it again. Used for an entry that fits its
// leaf, for one that fits once entries of its full leaf moved into the
// right sibling (or, for its parent's last child, the left one), for the
// parent's reference dropped after such a move, for an entry (a separator)
// that fits its node, and for an entry replaced by one that goes into the
// same leaf.
//
// Invariants: a change made here leaves every byte of every block exactly as
// decoding, changing and encoding would (so the files stay byte for byte
// the same), since encode_node's layout and its clearing of the bytes an old
// layout used compose over single insertions and removals; it is made only
// in blocks laid out as encode_node lays blocks out, and is declined
// anywhere else and for every choice it does not make itself (a shift that
// does not place the entry, a split, a new leftmost child) before anything
// is changed: the caller then takes the decoding path from the start.
// Errors are those of the decoding path, in the same order; cursors are
// corrected before the blocks change, as there.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// Whether entries i - 1 and i lie on one copy of their key.
bool on_one_copy(NodeView v, int i) {
  return v.key_offset(i) == v.key_offset(i - 1) && v.key_length(i) == v.key_length(i - 1);
}

// Whether the node's keys lie as encode_node puts them: entry 0's key at the
// key area start, each next key on the previous copy exactly when the two
// keys share one, else right after it, the last ending at the block's end.
// An internal node without children is left to the decoding path.
bool check_laid_out_as_encoded(const Tree& tree, NodeView v) {
  if (v.count() < 0) return false;
  const int n = v.count();
  if (kNodeHeaderBytes + n * v.entry_size() > v.key_start()) return false;
  // Under the two built-in comparisons keys that share are as long as each
  // other and have equal bytes but for the bit that tells a letter's case:
  // most neighbours are told apart by that without the comparison.
  const bool built_in = tree.compare() == compare_ordinary || tree.compare() == compare_plain;
  auto may_share = [&](std::string_view a, std::string_view b) {
    if (!built_in) return true;
    if (a.size() != b.size()) return false;
    constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (((x ^ y) & ~kCaseBits) != 0) return false;
    }
    for (; i < a.size(); ++i) {
      if (((static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])) & ~0x20) != 0)
        return false;
    }
    return true;
  };
  int end = v.key_start();
  for (int i = 0; i < n; ++i) {
    // Two entries on one copy have the same bytes, which the built-in
    // comparisons always share.
    const bool shares =
        i > 0 && ((built_in && on_one_copy(v, i)) ||
                  (may_share(v.key(i - 1), v.key(i)) && tree.share(v.key(i - 1), v.key(i))));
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

bool built_in(const Tree& tree) {
  return tree.compare() == compare_ordinary || tree.compare() == compare_plain;
}

// The same, for a pinned block: under the built-in comparisons what was
// found is kept with the block until its bytes change otherwise than here.
bool laid_out_as_encoded(const Tree& tree, NodeView v) {
  if (!built_in(tree)) return check_laid_out_as_encoded(tree, v);
  const std::uint32_t known = tree.marks(v.data);
  if ((known & Tree::kEncoded) != 0) return true;
  if ((known & Tree::kNotEncoded) != 0) return false;
  const bool encoded = check_laid_out_as_encoded(tree, v);
  tree.mark(v.data, known | (encoded ? Tree::kEncoded : Tree::kNotEncoded));
  return encoded;
}

int free_bytes(NodeView v) {
  return v.key_start() - (kNodeHeaderBytes + view_entries(v) * v.entry_size());
}

// Which copy a key put at position p takes: -1 the one before, +1 the one at
// p, 0 its own; 2 when two neighbours on one copy would not take it in
// between (left to the decoding path).
int sharing_at(const Tree& tree, NodeView v, int p, std::string_view key) {
  const int n = view_entries(v);
  if (p > 0 && tree.share(v.key(p - 1), key)) return -1;
  if (p > 0 && p < n && on_one_copy(v, p)) return 2;
  if (p < n && tree.share(v.key(p), key)) return 1;
  return 0;
}

int cost_of(NodeView v, int sharing, std::string_view key) {
  return v.entry_size() + (sharing != 0 ? 0 : static_cast<int>(key.size()));
}

// Inserts (key, value, child) at position p of a block laid out as encoded,
// with room for it, taking the copy `sharing` names.
void block_insert(const Tree& tree, std::uint8_t* d, int p, std::string_view key, int sharing,
                  std::int32_t value, std::uint32_t child) {
  const NodeView v{d};
  const int es = v.entry_size();
  const int n = view_entries(v);
  const int key_start = v.key_start();
  int at = 0;
  int length = static_cast<int>(key.size());
  if (sharing != 0) {
    // The entry takes its neighbour's copy, and so its spelling.
    const int neighbour = sharing < 0 ? p - 1 : p;
    at = v.key_offset(neighbour);
    length = v.key_length(neighbour);
  } else {
    // The keys of the entries before p move down to make room for the new
    // key right before entry p's.
    const int end = p < n ? v.key_offset(p) : tree.block_size();
    std::memmove(d + key_start - length, d + key_start, static_cast<std::size_t>(end - key_start));
    std::memcpy(d + end - length, key.data(), key.size());
    for (int i = 0; i < p; ++i)
      put16(d + kNodeHeaderBytes + i * es, static_cast<std::uint16_t>(v.key_offset(i) - length));
    put16(d + 14, static_cast<std::uint16_t>(key_start - length));
    at = end - length;
  }
  std::uint8_t* entry = d + kNodeHeaderBytes + p * es;
  std::memmove(entry + es, entry, static_cast<std::size_t>((n - p) * es));
  put16(entry, static_cast<std::uint16_t>(at));
  put16(entry + 2, static_cast<std::uint16_t>(length));
  put32(entry + 4, static_cast<std::uint32_t>(value));
  if (es == kInternalEntryBytes) put32(entry + 8, child);
  put16(d + 12, static_cast<std::uint16_t>(n + 1));
}

// Takes entry p out of a block laid out as encoded; the bytes its slot and
// its key's copy (when no neighbour is on it) leave are cleared.
void block_remove(std::uint8_t* d, int p) {
  const NodeView v{d};
  const int es = v.entry_size();
  const int n = view_entries(v);
  const int key_start = v.key_start();
  const bool alone = !(p > 0 && on_one_copy(v, p)) && !(p + 1 < n && on_one_copy(v, p + 1));
  if (alone) {
    const int length = v.key_length(p);
    std::memmove(d + key_start + length, d + key_start,
                 static_cast<std::size_t>(v.key_offset(p) - key_start));
    for (int i = 0; i < p; ++i)
      put16(d + kNodeHeaderBytes + i * es, static_cast<std::uint16_t>(v.key_offset(i) + length));
    std::memset(d + key_start, 0, static_cast<std::size_t>(length));
    put16(d + 14, static_cast<std::uint16_t>(key_start + length));
  }
  std::uint8_t* entry = d + kNodeHeaderBytes + p * es;
  std::memmove(entry, entry + es, static_cast<std::size_t>((n - 1 - p) * es));
  std::memset(d + kNodeHeaderBytes + (n - 1) * es, 0, static_cast<std::size_t>(es));
  put16(d + 12, static_cast<std::uint16_t>(n - 1));
}

// A block pinned to be changed, handed back changed by done(). The changes
// made here (block_insert, block_remove, or a copy changed by them) keep a
// block laid out as encoded and within its bounds: what was found of that
// before stays with the block.
class Changing {
 public:
  explicit Changing(Tree& tree) : file_(tree.file().pool_file), built_in_(built_in(tree)) {}
  ~Changing() {
    if (data_) pool_release(file_, data_);
  }
  Changing(const Changing&) = delete;
  Changing& operator=(const Changing&) = delete;
  std::uint8_t* pin(std::uint32_t block) {
    data_ = pool_get_block(file_, block, &marks_);
    if (!data_) fail(kCbtReadFailed);
    return data_;
  }
  bool done() {
    std::uint8_t* d = std::exchange(data_, nullptr);
    const std::uint32_t kept =
        (marks_ & Tree::kEncoded) != 0 && built_in_ ? Tree::kEncoded | (marks_ & Tree::kBoundsChecked)
                                                    : 0;
    return pool_release_changed_marked(file_, d, kept) == 1 || fail(kCbtWriteFailed);
  }

 private:
  PoolFile* file_;
  bool built_in_;
  std::uint8_t* data_ = nullptr;
  std::uint32_t marks_ = 0;
};

int position_in(NodeView parent, std::uint32_t block) {
  if (view_has_leftmost(parent) && view_leftmost(parent) == block) return -1;
  for (int i = 0; i < view_entries(parent); ++i)
    if (parent.child(i) == block) return i;
  return -2;
}

// What the leaf's descent found.
struct LeafSeen {
  std::uint32_t block = 0;
  int p = 0;
  int count = 0;
  std::uint32_t next = 0;
  std::uint32_t prev = 0;
  bool exact = false;
  bool equal_key = false;
  bool encoded = false;  // laid out as encoded
  int sharing = 0;
  bool fits = false;
};

// The move of x's first (last) entries into its left (right) sibling as
// shift_left (shift_right) makes it for a leaf, planned before anything
// changes.
struct Shift {
  std::vector<std::pair<std::string, std::int32_t>> moved;  // in order
  int l_count = 0;     // l's entries before the move
  bool into_x = false;  // the new entry goes into x (at x_p), else to l's end
  int x_p = 0;
};

// Plans the shift into the left sibling; false when the decoding path
// would do something else (or the blocks are not laid out as encoded).
bool plan_left_shift(const Tree& tree, NodeView l, NodeView x, int p0, std::string_view key,
                     Shift* plan) {
  if (!view_leaf(l) || !laid_out_as_encoded(tree, l)) return false;
  const int n = view_entries(x);
  int ln = view_entries(l);
  plan->l_count = ln;
  int l_free = free_bytes(l);
  int x_free = free_bytes(x);
  std::string_view l_last = ln > 0 ? l.key(ln - 1) : std::string_view();
  int k = 0;  // entries moved
  int p = p0;
  while (p > 0) {
    const std::string_view m = x.key(k);
    const bool share_l = ln > 0 && tree.share(l_last, m);
    const int cost_l = kLeafEntryBytes + (share_l ? 0 : static_cast<int>(m.size()));
    if (ln > 0 && l_free < cost_l) break;
    l_free -= cost_l;
    ++ln;
    if (!share_l) l_last = m;
    plan->moved.emplace_back(std::string(share_l ? l_last : m), x.value(k));
    x_free +=
        kLeafEntryBytes + (k + 1 < n && on_one_copy(x, k + 1) ? 0 : static_cast<int>(m.size()));
    ++k;
    --p;
    // The new entry between original entries p0 - 1 (if still in x) and p0.
    const bool before = p > 0 && tree.share(x.key(p0 - 1), key);
    if (!before && p > 0 && p0 < n && on_one_copy(x, p0)) return false;
    const bool after = !before && p0 < n && tree.share(x.key(p0), key);
    const int cost_x = kLeafEntryBytes + (before || after ? 0 : static_cast<int>(key.size()));
    const bool empty = n - k == 0;
    if (empty || x_free >= cost_x) {
      if (x_free < cost_x) return false;  // an empty leaf without the room
      plan->into_x = true;
      plan->x_p = p;
      return true;
    }
  }
  if (p != 0) return false;
  const bool share_l = ln > 0 && tree.share(l_last, key);
  const int cost_l = kLeafEntryBytes + (share_l ? 0 : static_cast<int>(key.size()));
  if (ln > 0 && l_free < cost_l) return false;
  if (l_free < cost_l) return false;
  plan->into_x = false;
  return true;
}

// The end of a planned shift, the same into either sibling: x gives up the
// moved entries (the j-th of them at removed_at(j)) and takes the new one
// when it stays in x, then the parent drops its entry for `dropped`.
template <typename RemovedAt>
bool shift_finish(Tree& tree, std::uint32_t parent, std::uint32_t x_block, std::uint32_t dropped,
                  const Shift& plan, std::string_view key, std::int32_t value,
                  RemovedAt removed_at) {
  Changing x(tree);
  std::uint8_t* xd = x.pin(x_block);
  if (!xd) return false;
  const int k = static_cast<int>(plan.moved.size());
  for (int j = 0; j < k; ++j) block_remove(xd, removed_at(j));
  if (plan.into_x) {
    const int sharing = sharing_at(tree, NodeView{xd}, plan.x_p, key);
    block_insert(tree, xd, plan.x_p, key, sharing, value, 0);
  }
  if (!x.done()) return false;
  Changing pa(tree);
  std::uint8_t* pd = pa.pin(parent);
  if (!pd) return false;
  const int at = position_in(NodeView{pd}, dropped);
  if (at < 0) return true;  // nothing to drop: the block goes back unchanged
  block_remove(pd, at);
  return pa.done();
}

// Makes the planned shift: cursors first, then l, then x, then the parent
// drops its reference to x, as the decoding path stores them.
bool make_left_shift(Tree& tree, std::uint32_t parent, std::uint32_t l_block,
                     std::uint32_t x_block, const Shift& plan, std::string_view key,
                     std::int32_t value) {
  const int k = static_cast<int>(plan.moved.size());
  for (int j = 0; j < k; ++j)
    cursors_after_move(tree.file(), x_block, 0, l_block, plan.l_count + j);
  if (plan.into_x) {
    cursors_after_insert(tree.file(), x_block, plan.x_p);
  } else {
    cursors_after_insert(tree.file(), l_block, plan.l_count + k);
  }
  auto append = [&](std::uint8_t* d, std::string_view m, std::int32_t v) {
    const NodeView view{d};
    const int ln = view_entries(view);
    const int sharing = ln > 0 && tree.share(view.key(ln - 1), m) ? -1 : 0;
    block_insert(tree, d, ln, m, sharing, v, 0);
  };
  Changing l(tree);
  std::uint8_t* ld = l.pin(l_block);
  if (!ld) return false;
  for (const auto& [m, v] : plan.moved) append(ld, m, v);
  if (!plan.into_x) append(ld, key, value);
  if (!l.done()) return false;
  return shift_finish(tree, parent, x_block, x_block, plan, key, value,
                      [](int) { return 0; });
}

// What planning the shift into the right sibling found: the entry placed,
// nothing moved (not even the entry: the left sibling is tried next), or
// something else (left to the decoding path).
enum class RightPlan { kPlaced, kNothingMoved, kOther };

// The move of x's last entries into its right sibling r as shift_right
// makes it for a leaf, planned before anything changes; moved holds them
// from x's last entry down.
RightPlan plan_right_shift(const Tree& tree, NodeView r, NodeView x, int p, std::string_view key,
                           Shift* plan) {
  if (!view_leaf(r) || !laid_out_as_encoded(tree, r)) return RightPlan::kOther;
  const int n = view_entries(x);
  int rn = view_entries(r);
  int r_free = free_bytes(r);
  int x_free = free_bytes(x);
  std::string_view r_first = rn > 0 ? r.key(0) : std::string_view();
  int k = 0;  // entries moved
  while (n - k > p) {
    const int i = n - 1 - k;
    const std::string_view m = x.key(i);
    const bool share_r = rn > 0 && tree.share(r_first, m);
    const int cost_r = kLeafEntryBytes + (share_r ? 0 : static_cast<int>(m.size()));
    if (rn > 0 && r_free < cost_r) break;
    r_free -= cost_r;
    ++rn;
    if (!share_r) r_first = m;
    plan->moved.emplace_back(std::string(m), x.value(i));
    x_free += kLeafEntryBytes + (i > 0 && on_one_copy(x, i) ? 0 : static_cast<int>(m.size()));
    ++k;
    // The new entry between original entries p - 1 and p (if still in x).
    const int left = n - k;
    const bool before = p > 0 && tree.share(x.key(p - 1), key);
    if (!before && p > 0 && p < left && on_one_copy(x, p)) return RightPlan::kOther;
    const bool after = !before && p < left && tree.share(x.key(p), key);
    const int cost_x = kLeafEntryBytes + (before || after ? 0 : static_cast<int>(key.size()));
    if (left == 0 || x_free >= cost_x) {
      if (x_free < cost_x) return RightPlan::kOther;  // an empty leaf without the room
      plan->into_x = true;
      plan->x_p = p;
      return RightPlan::kPlaced;
    }
  }
  if (n - k != p) return k == 0 ? RightPlan::kNothingMoved : RightPlan::kOther;
  const bool share_r = rn > 0 && tree.share(r_first, key);
  const int cost_r = kLeafEntryBytes + (share_r ? 0 : static_cast<int>(key.size()));
  if (rn > 0 && r_free < cost_r) return k == 0 ? RightPlan::kNothingMoved : RightPlan::kOther;
  if (r_free < cost_r) return RightPlan::kOther;
  plan->into_x = false;
  return RightPlan::kPlaced;
}

// Makes the planned shift: cursors first, then r, then x, then the parent
// drops its reference to r, as the decoding path stores them.
bool make_right_shift(Tree& tree, std::uint32_t parent, std::uint32_t r_block,
                      std::uint32_t x_block, int x_count, const Shift& plan,
                      std::string_view key, std::int32_t value) {
  const int k = static_cast<int>(plan.moved.size());
  for (int j = 0; j < k; ++j) cursors_after_move(tree.file(), x_block, x_count - 1 - j, r_block, 0);
  cursors_after_insert(tree.file(), plan.into_x ? x_block : r_block, plan.into_x ? plan.x_p : 0);
  auto prepend = [&](std::uint8_t* d, std::string_view m, std::int32_t v) {
    const NodeView view{d};
    const int sharing = view_entries(view) > 0 && tree.share(view.key(0), m) ? 1 : 0;
    block_insert(tree, d, 0, m, sharing, v, 0);
  };
  Changing r(tree);
  std::uint8_t* rd = r.pin(r_block);
  if (!rd) return false;
  for (const auto& [m, v] : plan.moved) prepend(rd, m, v);
  if (!plan.into_x) prepend(rd, key, value);
  if (!r.done()) return false;
  return shift_finish(tree, parent, x_block, r_block, plan, key, value,
                      [x_count](int j) { return x_count - 1 - j; });
}

}  // namespace

InBlock insert_in_leaf_block(Tree& tree, std::string_view key, std::int32_t value,
                             bool equal_keys_allowed, Path* path, bool* changed) {
  *changed = false;
  LeafSeen s;
  auto leaf_fn = [&](NodeView v, std::uint32_t block) {
    s = LeafSeen{};
    s.block = block;
    s.count = view_entries(v);
    s.p = tree.search(v, key, value, &s.exact);
    if (s.exact) return;
    s.next = v.next();
    s.prev = v.prev();
    const int p = s.p;
    const int n = s.count;
    if (!equal_keys_allowed) {
      s.equal_key = (p < n && compare_keys(tree.compare(), v.key(p), key) == 0) ||
                    (p > 0 && compare_keys(tree.compare(), v.key(p - 1), key) == 0);
      if (s.equal_key) return;
    }
    s.encoded = laid_out_as_encoded(tree, v);
    if (!s.encoded) return;
    s.sharing = sharing_at(tree, v, p, key);
    s.fits = s.sharing != 2 && free_bytes(v) >= cost_of(v, s.sharing, key);
  };
  // The last descent's leaf serves when the entry goes into it without
  // moving others (the path is not needed then); else the descent is made.
  const bool in_finger = finger_view(tree, key, value, leaf_fn) &&
                         (s.exact || s.equal_key || (s.encoded && s.sharing != 2 && s.fits));
  if (!in_finger && !descend_view(tree, key, value, path, leaf_fn)) return InBlock::kFailed;
  if (s.exact) return fail(kCbtDuplicateEntry), InBlock::kFailed;
  if (s.equal_key) return fail(kCbtDuplicateKey), InBlock::kFailed;
  if (!equal_keys_allowed) {
    // The neighbour in key order can lie in the next or previous leaf.
    bool equal = false;
    if (s.p == s.count && s.next != 0) {
      if (!tree.inspect(s.next, [&](NodeView v) {
            equal = view_entries(v) > 0 && compare_keys(tree.compare(), v.key(0), key) == 0;
          }))
        return InBlock::kFailed;
      if (equal) return fail(kCbtDuplicateKey), InBlock::kFailed;
    }
    if (s.p == 0 && s.prev != 0) {
      if (!tree.inspect(s.prev, [&](NodeView v) {
            const int count = view_entries(v);
            equal = count > 0 && compare_keys(tree.compare(), v.key(count - 1), key) == 0;
          }))
        return InBlock::kFailed;
      if (equal) return fail(kCbtDuplicateKey), InBlock::kFailed;
    }
  }
  if (!s.encoded || s.sharing == 2) return InBlock::kDeclined;
  if (s.fits) {
    cursors_after_insert(tree.file(), s.block, s.p);
    Changing leaf(tree);
    std::uint8_t* d = leaf.pin(s.block);
    if (!d) return InBlock::kFailed;
    block_insert(tree, d, s.p, key, s.sharing, value, 0);
    return leaf.done() ? InBlock::kDone : InBlock::kFailed;
  }

  // The leaf is full. The decoding path first asks the parent where the
  // leaf stands; what it then tries first, a shift into the right sibling
  // (or, for the parent's last child, the left one), is made here when it
  // places the entry.
  const std::size_t level = path->blocks.size() - 1;
  if (level == 0) return InBlock::kDeclined;
  const std::uint32_t parent = path->blocks[level - 1];
  int q = -2;
  int parent_count = 0;
  bool parent_encoded = false;
  if (!tree.inspect(parent, [&](NodeView v) {
        q = position_in(v, s.block);
        parent_count = v.count();
        parent_encoded = laid_out_as_encoded(tree, v);
      }))
    return InBlock::kFailed;
  if (!parent_encoded) return InBlock::kDeclined;
  if (q != -2 && q < parent_count - 1 && s.next != 0) {
    // Entries move into the right sibling first.
    Shift plan;
    RightPlan planned = RightPlan::kOther;
    bool x_read = true;
    if (!tree.inspect(s.next, [&](NodeView r) {
          x_read = tree.inspect(s.block, [&](NodeView x) {
            planned = plan_right_shift(tree, r, x, s.p, key, &plan);
          });
        }))
      return InBlock::kFailed;
    if (!x_read) return InBlock::kFailed;
    if (planned == RightPlan::kOther) return InBlock::kDeclined;
    if (planned == RightPlan::kPlaced) {
      *changed = true;
      return make_right_shift(tree, parent, s.next, s.block, s.count, plan, key, value)
                 ? InBlock::kDone
                 : InBlock::kFailed;
    }
  }
  if (q < 0 || s.prev == 0) return InBlock::kDeclined;
  Shift plan;
  bool planned = false;
  bool x_read = true;
  if (!tree.inspect(s.prev, [&](NodeView l) {
        x_read = tree.inspect(s.block, [&](NodeView x) {
          planned = plan_left_shift(tree, l, x, s.p, key, &plan);
        });
      }))
    return InBlock::kFailed;
  if (!x_read) return InBlock::kFailed;
  if (!planned) return InBlock::kDeclined;
  *changed = true;
  return make_left_shift(tree, parent, s.prev, s.block, plan, key, value) ? InBlock::kDone
                                                                           : InBlock::kFailed;
}

InBlock replace_in_leaf_block(Tree& tree, std::string_view old_key, std::int32_t old_value,
                              std::string_view new_key, std::int32_t new_value,
                              std::uint32_t new_leaf, int p, bool equal_keys_allowed) {
  // The leaf is changed in a copy of its block and written back whole.
  static thread_local std::vector<std::uint8_t> scratch;
  std::uint32_t block = 0;
  bool exact = false;
  bool usable = false;
  int i = 0;
  int count = 0;
  std::uint32_t next = 0;
  auto leaf_fn = [&](NodeView v, std::uint32_t b) {
    block = b;
    i = tree.search(v, old_key, old_value, &exact);
    count = view_entries(v);
    next = v.next();
    usable = exact && b == new_leaf && laid_out_as_encoded(tree, v);
    if (usable) scratch.assign(v.data, v.data + tree.block_size());
  };
  // An entry lies in one leaf: found in the new entry's leaf, it is where
  // the descent for it would end. Elsewhere the descent finds its leaf.
  if (!tree.inspect(new_leaf, [&](NodeView v) {
        if (view_leaf(v)) leaf_fn(v, new_leaf);
      }))
    return InBlock::kFailed;
  static thread_local Path path;  // its levels allocated once
  if (!exact && !descend_view(tree, old_key, old_value, &path, leaf_fn)) return InBlock::kFailed;
  if (!exact) return fail(kCbtNotFound), InBlock::kFailed;
  if (!usable) return InBlock::kDeclined;
  block_remove(scratch.data(), i);
  if (i < p) --p;
  const NodeView after{scratch.data()};
  const int sharing = sharing_at(tree, after, p, new_key);
  if (sharing == 2) return InBlock::kDeclined;
  const bool fits = free_bytes(after) >= cost_of(after, sharing, new_key);
  if (!fits && count - 1 == 0) return InBlock::kDeclined;  // an empty leaf without the room
  cursors_after_remove(tree.file(), block, i, count - 1, next);
  if (fits) {
    block_insert(tree, scratch.data(), p, new_key, sharing, new_value, 0);
    cursors_after_insert(tree.file(), block, p);
  }
  Changing leaf(tree);
  std::uint8_t* d = leaf.pin(block);
  if (!d) return InBlock::kFailed;
  std::memcpy(d, scratch.data(), scratch.size());
  if (!leaf.done()) return InBlock::kFailed;
  if (fits) return InBlock::kDone;
  // The entry goes elsewhere: a shift or a split, as an insertion.
  return tree_insert(tree, new_key, new_value, equal_keys_allowed) ? InBlock::kDone
                                                                    : InBlock::kFailed;
}

InBlock place_in_block(Tree& tree, std::uint32_t block, const Entry& e, Placed* out) {
  bool exact = false;
  bool usable = false;
  bool leaf = false;
  int p = 0;
  int sharing = 0;
  if (!tree.inspect(block, [&](NodeView v) {
        if (!laid_out_as_encoded(tree, v)) return;
        leaf = view_leaf(v);
        p = tree.search(v, e.key, e.value, &exact);
        if (exact) return;
        // Before entry 0 of an internal node the decoding path may make a
        // new leftmost child.
        if (!leaf && p == 0) return;
        sharing = sharing_at(tree, v, p, e.key);
        usable = sharing != 2 && free_bytes(v) >= cost_of(v, sharing, e.key);
      }))
    return InBlock::kFailed;
  if (exact) return fail(kCbtDuplicateEntry), InBlock::kFailed;
  if (!usable) return InBlock::kDeclined;
  if (leaf) cursors_after_insert(tree.file(), block, p);
  Changing node(tree);
  std::uint8_t* d = node.pin(block);
  if (!d) return InBlock::kFailed;
  block_insert(tree, d, p, e.key, sharing, e.value, e.child);
  if (!node.done()) return InBlock::kFailed;
  out->landed = block;
  return InBlock::kDone;
}

}  // namespace db::btree
