// The index file's invariant checker. It checks exactly the numbered
// invariants listed in btree_format.h and reports each breach as a line
// "invariant N: ..."; it reads every block once and changes nothing.
#include "db/btree_check.h"

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "db/btree_internal.h"

namespace db {
namespace {

using btree::Entry;
using btree::Node;
using BlockReader = std::function<bool(std::uint32_t, std::vector<std::uint8_t>*)>;

// The state of one check. The header, compare and read members must be set before run(), which
// walks the tree, compares the links it collected and then follows the free list. Since blocks
// come in through read alone, the same walk serves an open file in the pool and a closed one on
// disk.
struct Checker {
  CbtHeader header;
  CbtCompare compare;
  BlockReader read;
  CheckReport report;
  // Filled by walk(). It stops a damaged tree from being walked in circles, and later tells the
  // free list check which blocks are taken.
  std::set<std::uint32_t> in_tree;
  std::vector<std::vector<std::uint32_t>> levels;  // blocks per level, by reference
  // The leaf level's last entry so far (walked left to right) and how many
  // entries it has had, for the order across leaves.
  Entry last_leaf_entry;
  std::uint32_t leaf_entries = 0;
  bool leaf_order_reported = false;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> links;  // prev, next
  // Reused from block to block: the block's bytes, and a decoded node per
  // depth of the walk (their entries keep their strings' room).
  std::vector<std::uint8_t> data;
  // Held by pointer so that a parent's Node stays in place when a deeper level makes the vector
  // grow; walk() keeps a reference to it across the recursion.
  std::vector<std::unique_ptr<Node>> nodes;

  // Joins its arguments into one report line. It does not stop the check: each caller decides
  // whether the damage allows going on.
  template <typename... Args>
  void problem(int invariant, Args&&... args) {
    std::ostringstream out;
    out << "invariant " << invariant << ": ";
    (out << ... << args);
    report.problems.push_back(out.str());
  }

  // Compares key and value together, so entries with equal keys are still ordered by their values.
  int cmp(const Entry& a, const Entry& b) const {
    return btree::compare_entries(compare, a.key, a.value, b.key, b.value);
  }

  // Checks a node block's own format (invariants 3, 4, 5) and decodes it.
  bool load(std::uint32_t block, Node* node) {
    if (!read(block, &data)) {
      problem(2, "block ", block, " cannot be read");
      return false;
    }
    int b = header.block_size;
    btree::NodeView v{data.data()};
    if (v.free_block()) {
      problem(11, "block ", block, " is referenced by the tree but is free");
      return false;
    }
    // This must pass before any entry is looked at, because the count and the key offsets are used
    // to index into the block.
    if (!btree::node_bounds_ok(data, b)) {
      problem(3, "block ", block, " has count ", v.count(), " or key area start ", v.key_start(),
              " outside the block");
      return false;
    }
    // A negative count is treated as no entries.
    int count = std::max(v.count(), 0);
    int array_end = btree::kNodeHeaderBytes + count * v.entry_size();
    if (array_end > v.key_start())
      problem(3, "block ", block, ": entry array ends at ", array_end,
              " beyond the key area start ", v.key_start());
    // Keys must lie back to back in entry order, from the key area start to the block's end. In a
    // 512-byte block with keys of 2 and 3 bytes the area starts at 507: entry 0 is expected at
    // 507, entry 1 at 509, and the end comes to 512.
    int expected = v.key_start();
    for (int i = 0; i < count; ++i) {
      // An entry shares its key with the one before when offset and length are both the same. Such
      // an entry takes no room of its own, so the expected offset stays at the end of the shared
      // copy.
      bool shares =
          i > 0 && v.key_offset(i) == v.key_offset(i - 1) && v.key_length(i) == v.key_length(i - 1);
      int previous_end = i > 0 ? v.key_offset(i - 1) + v.key_length(i - 1) : 0;
      if (!shares && v.key_offset(i) != expected)
        problem(4, "block ", block, " entry ", i, ": key at ", v.key_offset(i), ", expected ",
                expected);
      if (i > 0) {
        // Works in both directions: equal neighbours must use one copy, and unequal neighbours
        // must not.
        bool equal = btree::keys_share(compare, v.key(i - 1), v.key(i));
        if (equal != shares)
          problem(5, "block ", block, " entries ", i - 1, " and ", i,
                  equal ? " have equal keys in two copies" : " share a copy of unequal keys");
      }
      // Continues from where the key really lies, not from where it was expected, so one misplaced
      // key does not make every later one look wrong.
      expected = shares ? previous_end : v.key_offset(i) + v.key_length(i);
      if (!shares) expected = v.key_offset(i) + v.key_length(i);
    }
    if (count > 0 && expected != b)
      problem(4, "block ", block, ": keys end at ", expected, ", not at ", b);
    if (count == 0 && v.key_start() != b)
      problem(4, "block ", block, ": empty key area starts at ", v.key_start());
    btree::decode_node(data, b, block, node);
    // The order is strict: two neighbours with the same key and the same value are a breach too.
    for (int i = 1; i < count; ++i) {
      if (cmp(node->entries[static_cast<std::size_t>(i) - 1],
              node->entries[static_cast<std::size_t>(i)]) >= 0)
        problem(6, "block ", block, " entries ", i - 1, " and ", i, " are out of order");
    }
    return true;
  }

  // Walks a subtree; returns its smallest and largest entries.
  bool walk(std::uint32_t block, int depth, Entry* low, Entry* high) {
    // Block 0 holds the header and is never a node, so a reference to 0 is as wrong as one past
    // the highest block.
    if (block == 0 || block > header.highest_block) {
      problem(2, "reference to block ", block, " beyond the highest ", header.highest_block);
      return false;
    }
    // Recorded before descending, so a child link back to an ancestor is caught here instead of
    // recursing forever.
    if (!in_tree.insert(block).second) {
      problem(9, "block ", block, " is referenced more than once");
      return false;
    }
    // Depth grows by one per call, so one new node is enough. Siblings reuse the node of their
    // depth, and the raw bytes in data are overwritten by the first child, so only the decoded
    // node may be used after load().
    if (nodes.size() <= static_cast<std::size_t>(depth)) nodes.push_back(std::make_unique<Node>());
    Node& node = *nodes[static_cast<std::size_t>(depth)];
    if (!load(block, &node)) return false;
    ++report.nodes;
    if (static_cast<int>(levels.size()) <= depth) {
      levels.resize(static_cast<std::size_t>(depth) + 1);
    }
    levels[static_cast<std::size_t>(depth)].push_back(block);
    bool bottom = depth == header.height - 1;
    if (node.leaf && bottom && !node.entries.empty()) {
      // Within a leaf load() has checked the order; this compares the previous leaf's last entry
      // with this leaf's first. Only the first such breach is reported.
      if (leaf_entries > 0 && !leaf_order_reported && cmp(last_leaf_entry, node.entries[0]) >= 0) {
        problem(6, "leaf level entries ", leaf_entries - 1, " and ", leaf_entries,
                " are out of order");
        leaf_order_reported = true;
      }
      last_leaf_entry = node.entries.back();
      leaf_entries += static_cast<std::uint32_t>(node.entries.size());
    }
    // All leaves must be at the level the header's height gives. With height 3, a leaf at depth 0
    // or 1 and an internal node at depth 2 are both refused, and the walk ends.
    if (node.leaf != bottom) {
      problem(7, "block ", block, (node.leaf ? " is a leaf" : " is not a leaf"), " at level ",
              depth + 1, " of ", header.height);
      return false;
    }
    links[block] = {node.prev, node.next};
    if (node.leaf) {
      report.entries += static_cast<std::uint32_t>(node.entries.size());
      if (node.entries.empty()) {
        problem(9, "leaf ", block, " is empty");
        return false;
      }
      *low = node.entries.front();
      *high = node.entries.back();
      return true;
    }
    // An internal node has one child more than it has entries: the leftmost child, then one to the
    // right of each entry.
    if (!node.has_leftmost) {
      problem(9, "internal node ", block, " has no leftmost child");
      return false;
    }
    Entry child_low, child_high;
    // Any failure below ends the whole walk, since this node's limits cannot be judged without the
    // child's smallest and largest entries.
    if (!walk(node.leftmost, depth + 1, &child_low, &child_high)) return false;
    *low = child_low;
    Entry previous_high = child_high;
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
      const Entry& separator = node.entries[i];
      if (!walk(separator.child, depth + 1, &child_low, &child_high)) return false;
      // A separator must be above everything to its left and not above its own child's smallest
      // entry. If the left subtree ends at (F, 7) and the child starts at (K, 2), then (G, 0) and
      // (K, 2) pass, (K, 3) fails this test and (F, 7) fails the next.
      if (cmp(separator, child_low) > 0)
        problem(10, "node ", block, " entry ", i, " is greater than its child's smallest entry");
      if (cmp(separator, previous_high) <= 0)
        problem(10, "node ", block, " entry ", i, " is not above the subtree to its left");
      previous_high = child_high;
    }
    *high = previous_high;
    return true;
  }

  // The walk went left to right, so each level lists its blocks in the order the sibling links
  // must follow. For a level of 3, 7, 5, block 7 must link to 3 and 5, while 3 has no previous and
  // 5 no next block, both written as 0. Internal levels are held to this as well as leaves.
  void check_levels() {
    for (std::size_t d = 0; d < levels.size(); ++d) {
      const auto& level = levels[d];
      for (std::size_t i = 0; i < level.size(); ++i) {
        auto [prev, next] = links[level[i]];
        std::uint32_t want_prev = i == 0 ? 0 : level[i - 1];
        std::uint32_t want_next = i + 1 == level.size() ? 0 : level[i + 1];
        if (prev != want_prev || next != want_next)
          problem(7, "level ", d + 1, " block ", level[i], " links ", prev, "/", next,
                  ", expected ", want_prev, "/", want_next);
      }
    }
    if (static_cast<int>(levels.size()) != header.height)
      problem(7, "the tree has ", levels.size(), " levels, the header says ", header.height);
    if (!levels.empty()) {
      const auto& leaves = levels.back();
      if (header.first_leaf != leaves.front() || header.last_leaf != leaves.back())
        problem(8, "first/last leaf ", header.first_leaf, "/", header.last_leaf,
                ", the leaf chain runs ", leaves.front(), "..", leaves.back());
    }
  }

  // A free block holds 0 in its first four bytes and the number of the next free block in the
  // following four; 0 ends the list.
  void check_free_list() {
    std::set<std::uint32_t> free_blocks;
    std::uint32_t block = header.free_list;
    while (block != 0) {
      if (block > header.highest_block) {
        problem(11, "free list reaches block ", block, " beyond the highest");
        break;
      }
      // A block met for the second time means the list runs in a circle, so following it has to
      // stop.
      if (!free_blocks.insert(block).second) {
        problem(11, "free list loops at block ", block);
        break;
      }
      // The block is already in the set, so an unreadable one still counts as free and is not
      // reported again as unreached.
      if (!read(block, &data)) {
        problem(2, "free block ", block, " cannot be read");
        break;
      }
      if (btree::get32(data.data()) != 0)
        problem(11, "block ", block, " on the free list does not hold 0 at offset 0");
      if (in_tree.count(block)) problem(12, "block ", block, " is both in the tree and free");
      block = btree::get32(data.data() + 4);
    }
    report.free_blocks = static_cast<std::uint32_t>(free_blocks.size());
    unreached_report(free_blocks);
  }

  // The blocks up to the highest that neither the tree nor the free list
  // reaches: named one by one up to kNamedUnreached, then counted in one
  // line, so that a damaged header counting billions of blocks gives a
  // short report after a walk as long as the blocks reached.
  static constexpr std::uint64_t kNamedUnreached = 100;
  void unreached_report(const std::set<std::uint32_t>& free_blocks) {
    std::set<std::uint32_t> reached = in_tree;
    reached.insert(free_blocks.begin(), free_blocks.end());
    // The count of remaining blocks below is right only if the set holds nothing but blocks from 1
    // to the highest.
    reached.erase(reached.upper_bound(header.highest_block), reached.end());
    reached.erase(0);
    std::uint64_t named = 0;
    auto next = reached.begin();
    // The counter is 64 bits wide because the highest block may be the largest 32-bit number,
    // which a 32-bit counter could never pass.
    for (std::uint64_t b = 1; b <= header.highest_block; ++b) {
      if (next != reached.end() && *next == b) {
        ++next;
        continue;
      }
      if (named == kNamedUnreached) {
        // The reached blocks still ahead are taken off the rest. With highest block 1000 and
        // blocks 1, 2 and 500 reached, 3 to 102 are named; at 103 there are 898 blocks left, less
        // one reached, so 897 are counted.
        const auto left = static_cast<std::uint64_t>(std::distance(next, reached.end()));
        problem(12, header.highest_block - b + 1 - left, " more blocks are neither in the tree nor free");
        return;
      }
      problem(12, "block ", b, " is neither in the tree nor free");
      ++named;
    }
  }

  void run() {
    if (header.block_size < btree::kMinBlockSize)
      problem(1, "block size ", header.block_size, " is below ", btree::kMinBlockSize);
    // An empty tree has all four words at 0 and a filled one has none at 0; any mixture is a
    // breach.
    bool empty =
        header.root == 0 && header.first_leaf == 0 && header.last_leaf == 0 && header.height == 0;
    bool full =
        header.root != 0 && header.first_leaf != 0 && header.last_leaf != 0 && header.height >= 1;
    if (!empty && !full) {
      problem(2, "root ", header.root, ", first leaf ", header.first_leaf, ", last leaf ",
              header.last_leaf, " and height ", header.height, " disagree");
    }
    if (header.root != 0 && header.block_size >= btree::kMinBlockSize && header.height < 64) {
      Entry low, high;
      // The levels are compared only after a complete walk; a partial one would make sound links
      // look wrong. The free list is followed in any case, so after a walk cut short, tree blocks
      // not yet visited are reported as unreached.
      if (walk(header.root, 0, &low, &high)) check_levels();
    }
    check_free_list();
  }
};

}  // namespace

std::string CheckReport::text() const {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

CheckReport cbt_check(CbtCursor* cursor) {
  Checker checker;
  if (!cbt_header(cursor, &checker.header)) {
    checker.report.problems.push_back("the cursor is not known");
    return checker.report;
  }
  checker.compare = cbt_comparison(cursor);
  PoolFile* file = cbt_pool_file(cursor);
  int b = checker.header.block_size;
  // The block is copied out and handed back at once, so the recursion holds no pool buffer; a pool
  // may have as few as four.
  checker.read = [file, b](std::uint32_t block, std::vector<std::uint8_t>* out) {
    std::uint8_t* data = pool_get_block(file, block);
    if (!data) return false;
    out->assign(data, data + b);
    pool_release(file, data);
    return true;
  };
  checker.run();
  return checker.report;
}

CheckReport cbt_check_file(const std::string& path, FileSystem& files) {
  Checker checker;
  checker.compare = compare_ordinary;
  auto opened = files.open(path, OpenMode::kReadOnly);
  if (!opened) {
    checker.report.problems.push_back("invariant 1: " + path + " cannot be opened");
    return checker.report;
  }
  std::unique_ptr<File> file = std::move(*opened);
  std::uint8_t bytes[btree::kHeaderBytes];
  if (!file->read_at(0, bytes)) {
    checker.report.problems.push_back("invariant 1: the header cannot be read");
    return checker.report;
  }
  if (!btree::decode_header(bytes, &checker.header))
    checker.problem(1, "the check word does not match the header words");
  std::uint64_t b = checker.header.block_size;
  const auto length = file->size();
  // A size that cannot be read becomes -1, which skips the length check.
  const std::int64_t size = length ? static_cast<std::int64_t>(*length) : -1;
  // The header block counts too: with highest block 9 and 512-byte blocks the file must hold 10 *
  // 512 = 5120 bytes.
  if (b > 0 && size >= 0 &&
      static_cast<std::uint64_t>(size) != (checker.header.highest_block + 1ull) * b)
    checker.problem(2, "the file holds ", size, " bytes, the header counts blocks up to ",
                    checker.header.highest_block, " (a stale header?)");
  // A plain pointer is captured because std::function needs a copyable callable, which a
  // unique_ptr would prevent. The file stays open until this function returns, after the last
  // read.
  File* raw = file.get();
  checker.read = [raw, b](std::uint32_t block, std::vector<std::uint8_t>* out) {
    out->assign(b, 0);
    // b is 64 bits wide, so the offset is computed in 64 bits and does not wrap for high block
    // numbers.
    return raw->read_at(block * b, *out).ok();
  };
  if (b >= btree::kMinBlockSize)
    checker.run();
  else
    checker.problem(1, "block size ", b, " is below ", btree::kMinBlockSize);
  return checker.report;
}

}  // namespace db
