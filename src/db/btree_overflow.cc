// Placing an entry into a node. It goes in at its searched position if it
// fits; an overfull node first pushes entries into its right and then its
// left sibling (under the same parent), and only splits when that is not
// enough, dividing bytes rather than entries. Whatever moves to a sibling
// makes the parent drop that sibling's (or the node's) reference, which the
// parent's repair (btree_insert.cc) puts back with a fresh separator.
//
// Nodes are loaded, changed in memory and stored again before any other
// helper may touch them, so no decoded copy outlives a change by another
// step of the same operation.
#include <algorithm>
#include <cstdlib>

#include "db/btree_internal.h"

namespace db::btree {
namespace {

// The position under `parent` of the child `block`: -1 for the leftmost
// child, the entry's index otherwise, -2 when the parent does not reference it.
int position_in(const Node& parent, std::uint32_t block) {
  if (parent.has_leftmost && parent.leftmost == block) return -1;
  for (std::size_t i = 0; i < parent.entries.size(); ++i)
    if (parent.entries[i].child == block) return static_cast<int>(i);
  return -2;
}
int position_in(NodeView parent, std::uint32_t block) {
  if (view_has_leftmost(parent) && view_leftmost(parent) == block) return -1;
  for (int i = 0; i < view_entries(parent); ++i)
    if (parent.child(i) == block) return i;
  return -2;
}

// Before entry 0 of an internal node goes a separator that is smaller than
// the leftmost child's subtree: its child becomes the leftmost child and the
// former leftmost child takes entry 0 with its own smallest entry.
bool prepare_front(Tree& tree, Node& node, Entry& e) {
  if (node.leaf || !node.has_leftmost) return true;
  Entry first;
  if (!tree.smallest(node.leftmost, &first)) return false;
  int c = tree.compare_entries(e.key, e.value, first.key, first.value);
  if (c == 0) return fail(kCbtDuplicateEntry);
  if (c < 0) {
    first.child = node.leftmost;
    node.leftmost = e.child;
    e = std::move(first);
  }
  return true;
}

// Puts `e` at position p of a node known to have room.
void put(Tree& tree, Node& node, int p, Entry e) {
  if (!node.leaf && !node.has_leftmost) {
    node.has_leftmost = true;
    node.leftmost = e.child;
  } else if (node.leaf) {
    leaf_insert_at(tree, node, p, std::move(e));
  } else {
    node_insert(tree, node, p, std::move(e));
  }
}

int split_cost(const Tree& tree, const Node& node, const Entry& e, const Entry* neighbour) {
  bool shared = neighbour && tree.share(neighbour->key, e.key);
  return node.entry_size() + (shared ? 0 : static_cast<int>(e.key.size()));
}

// Splits x for e at p, then puts e into the half it belongs to.
bool split(Tree& tree, Node& x, std::uint32_t parent, Entry e, int p, Placed* out, int depth) {
  const int count = x.count();
  const int limit = tree.capacity();
  const bool leaf = x.leaf;
  auto entry = [&](int i) -> const Entry& { return x.entries[static_cast<std::size_t>(i)]; };
  const UsedTable used(tree, x);
  auto right_used = [&](int n) { return leaf ? used(n, count - 1) : used(n + 1, count - 1); };
  int left = used(0, p - 1);
  int right = right_used(p);
  bool to_new = false;
  if (left > right) {
    to_new = true;
  } else {
    left += kLeafEntryBytes +
            (p > 0 && tree.share(entry(p - 1).key, e.key) ? 0 : static_cast<int>(e.key.size()));
    to_new = left >= limit;
  }
  if (leaf && p == 0) to_new = false;  // e is below every entry of x
  int n = p;
  if (to_new) {
    left = used(0, p - 1);
    right = used(p, count - 1);
    if (leaf)
      right += kLeafEntryBytes +
               (p < count && tree.share(entry(p).key, e.key) ? 0 : static_cast<int>(e.key.size()));
    while (left > right && n > 1) {
      const Entry* after = n == p ? &e : (n < count ? &entry(n) : nullptr);
      int m = split_cost(tree, x, entry(n - 1), after);
      if (right + m >= limit || std::abs(left - (right + m)) >= std::abs(left - right)) break;
      --n;
      right += m;
      left = used(0, n - 1);
    }
  } else {
    while (left < right && n < count) {
      const Entry* before = n == p ? &e : (n > 0 ? &entry(n - 1) : nullptr);
      int m = split_cost(tree, x, entry(n), before);
      if (left + m >= limit || std::abs(right - (left + m)) >= std::abs(right - left)) break;
      ++n;
      left += m;
      right = right_used(n);
    }
    // The new node must get at least one entry (a leaf) or child.
    if (n >= count) {
      if (p < count) {
        n = count - 1;
      } else {
        to_new = true;
        n = count;
      }
    }
  }

  Node fresh;
  if (!tree.new_node_right(x, &fresh)) return false;
  if (leaf) {
    fresh.entries.assign(x.entries.begin() + n, x.entries.end());
    x.entries.erase(x.entries.begin() + n, x.entries.end());
    cursors_after_split(tree.file(), x.block, n, fresh.block);
  } else if (n < count) {
    fresh.has_leftmost = true;
    fresh.leftmost = entry(n).child;
    fresh.entries.assign(x.entries.begin() + n + 1, x.entries.end());
    x.entries.erase(x.entries.begin() + n, x.entries.end());
  }
  if (!tree.store(x) || !tree.store(fresh)) return false;
  out->changed = true;
  // The half that takes e may overflow again; it then splits on its own.
  Placed again;
  bool ok = to_new ? place(tree, fresh.block, 0, std::move(e), &again, depth + 1)
                   : place(tree, x.block, parent, std::move(e), &again, depth + 1);
  out->landed = again.landed;
  return ok;
}

bool remove_reference(Tree& tree, std::uint32_t parent, std::uint32_t child) {
  SpareNode spare;
  Node& p = *spare;
  if (!tree.load(parent, &p)) return false;
  int at = position_in(p, child);
  if (at < 0) return true;
  p.entries.erase(p.entries.begin() + at);
  return tree.store(p);
}

// Moves entries of x into its right sibling r, from the last one down to p,
// while they fit; e goes into x as soon as it fits, or to the front of r
// when everything from p on has moved.
bool shift_right(Tree& tree, Node& x, Node& r, Entry& e, int p, bool* placed, bool* moved,
                 Placed* out) {
  bool e_in_right = false;
  // The bytes the entries of x and r take, kept up to date as entries move.
  int x_used = used_all(tree, x);
  int r_used = used_all(tree, r);
  while (static_cast<int>(x.entries.size()) > p) {
    int i = static_cast<int>(x.entries.size()) - 1;
    Entry m;
    if (x.leaf) {
      m = x.entries.back();
    } else {
      if (!tree.smallest(r.leftmost, &m)) return false;
      m.child = r.leftmost;
    }
    if (!entry_fits(tree, r, r_used, m, 0)) break;
    x_used = used_before_remove_back(tree, x, x_used);
    if (x.leaf) {
      node_insert(tree, r, 0, std::move(m));
      x.entries.pop_back();
      cursors_after_move(tree.file(), x.block, i, r.block, 0);
    } else {
      r.leftmost = x.entries.back().child;
      node_insert(tree, r, 0, std::move(m));
      x.entries.pop_back();
    }
    r_used = used_after_insert_front(tree, r, r_used);
    *moved = true;
    if (entry_fits(tree, x, x_used, e, p)) {
      put(tree, x, p, std::move(e));
      *placed = true;
      out->landed = x.block;
      break;
    }
  }
  if (!*placed && static_cast<int>(x.entries.size()) == p) {
    Node trial = r;
    Entry front = e;
    if (!prepare_front(tree, trial, front)) return false;
    if (entry_fits(tree, trial, r_used, front, 0)) {
      r = std::move(trial);
      put(tree, r, 0, std::move(front));
      *placed = true;
      e_in_right = true;
      out->landed = r.block;
    }
  }
  if (*moved || e_in_right) {
    if (!tree.store(r) || !tree.store(x)) return false;
  }
  return true;
}

// Moves x's first entries (up to p - 1) to the end of its left sibling l
// while they fit; e goes into x as soon as it fits, or (in a leaf) to the
// end of l when every entry before p has moved.
bool shift_left(Tree& tree, Node& x, Node& l, Entry& e, int& p, bool* placed, bool* moved,
                Placed* out) {
  bool e_in_left = false;
  // The bytes the entries of x and l take, kept up to date as entries move.
  int x_used = used_all(tree, x);
  int l_used = used_all(tree, l);
  while (p > 0) {
    int at = static_cast<int>(l.entries.size());
    Entry m;
    if (x.leaf) {
      m = x.entries.front();
    } else {
      if (!tree.smallest(x.leftmost, &m)) return false;
      m.child = x.leftmost;
    }
    if (!entry_fits(tree, l, l_used, m, at)) break;
    node_insert(tree, l, at, std::move(m));
    l_used = used_after_insert_back(tree, l, l_used);
    x_used = used_before_remove_front(tree, x, x_used);
    if (x.leaf) {
      x.entries.erase(x.entries.begin());
      cursors_after_move(tree.file(), x.block, 0, l.block, at);
    } else {
      x.leftmost = x.entries.front().child;
      x.entries.erase(x.entries.begin());
    }
    --p;
    *moved = true;
    if (entry_fits(tree, x, x_used, e, p)) {
      put(tree, x, p, std::move(e));
      *placed = true;
      out->landed = x.block;
      break;
    }
  }
  // In an internal node x's leftmost child stays between l and e's child,
  // so e can go to l only in a leaf.
  if (!*placed && p == 0 && x.leaf &&
      entry_fits(tree, l, l_used, e, static_cast<int>(l.entries.size()))) {
    put(tree, l, static_cast<int>(l.entries.size()), std::move(e));
    *placed = true;
    e_in_left = true;
    out->landed = l.block;
  }
  if (*moved || e_in_left) {
    if (!tree.store(l) || !tree.store(x)) return false;
  }
  return true;
}

bool overflow(Tree& tree, Node& x, std::uint32_t parent, Entry e, int p, Placed* out, int depth) {
  out->changed = true;
  int q = -2;
  int parent_count = 0;
  if (parent != 0) {
    if (!tree.inspect(parent, [&](NodeView v) {
          q = position_in(v, x.block);
          parent_count = v.count();
        }))
      return false;
  }
  bool placed = false;
  if (q != -2 && q < parent_count - 1 && x.next != 0) {
    SpareNode r_spare;
    Node& r = *r_spare;
    if (!tree.load(x.next, &r)) return false;
    if (r.leaf == x.leaf) {
      bool moved = false;
      if (!shift_right(tree, x, r, e, p, &placed, &moved, out)) return false;
      if ((moved || (placed && out->landed == r.block)) && !remove_reference(tree, parent, r.block))
        return false;
    }
  }
  if (!placed && q >= 0 && x.prev != 0) {
    SpareNode l_spare;
    Node& l = *l_spare;
    if (!tree.load(x.prev, &l)) return false;
    if (l.leaf == x.leaf) {
      bool moved = false;
      if (!shift_left(tree, x, l, e, p, &placed, &moved, out)) return false;
      // Also when only e went left: x's separator may be older than e, and
      // the repair puts a fresh one in.
      if ((moved || (placed && out->landed == l.block)) && !remove_reference(tree, parent, x.block))
        return false;
    }
  }
  if (placed) return true;
  bool exact = false;
  p = tree.search(x, e.key, e.value, &exact);
  if (exact) return fail(kCbtDuplicateEntry);
  if (p == 0 && !prepare_front(tree, x, e)) return false;
  if (entry_fits(tree, x, e, p)) {
    put(tree, x, p, std::move(e));
    out->landed = x.block;
    return tree.store(x);
  }
  return split(tree, x, parent, std::move(e), p, out, depth);
}

}  // namespace

// Inserts e into the node at its searched position; `parent` is the node's
// parent when its siblings may take entries, else 0.
bool place(Tree& tree, std::uint32_t block, std::uint32_t parent, Entry e, Placed* out, int depth) {
  if (depth > 2 * tree.header().height + 8) return fail(kCbtEntryTooLarge);
  switch (place_in_block(tree, block, e, out)) {
    case InBlock::kDone:
      return true;
    case InBlock::kFailed:
      return false;
    case InBlock::kDeclined:
      break;
  }
  SpareNode x;
  if (!tree.load(block, x.get())) return false;
  return place_into(tree, *x, parent, std::move(e), out, depth);
}

bool place_into(Tree& tree, Node& x, std::uint32_t parent, Entry e, Placed* out, int depth) {
  if (depth > 2 * tree.header().height + 8) return fail(kCbtEntryTooLarge);
  if (!x.leaf && !x.has_leftmost) {
    put(tree, x, 0, std::move(e));
    out->landed = x.block;
    return tree.store(x);
  }
  bool exact = false;
  int p = tree.search(x, e.key, e.value, &exact);
  if (exact) return fail(kCbtDuplicateEntry);
  if (!x.leaf && p == 0 && !prepare_front(tree, x, e)) return false;
  if (entry_fits(tree, x, e, p)) {
    put(tree, x, p, std::move(e));
    out->landed = x.block;
    return tree.store(x);
  }
  return overflow(tree, x, parent, std::move(e), p, out, depth);
}

}  // namespace db::btree
