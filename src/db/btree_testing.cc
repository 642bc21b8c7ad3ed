// Test support for the index file engine.
#include "db/btree_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "db/btree_format.h"
#include "db/pool.h"

namespace db::testing {

// Gives tests scratch files, a running layer and a reference model to hold the real tree against.
// The model keeps its entries in one ordered set and its cursors as copies of entries rather than
// iterators, so erasing from the set cannot invalidate a position. Erasing and replacing move
// cursors and marks off the entry that goes, and compare_cursor then returns text where a real
// cursor and its model disagree.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "planifex-db-XXXXXX").string();
  // mkdtemp writes the unique name over the X characters in place, so it needs a writable buffer
  // and dir_ is taken only afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  dir_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor. Declare a
// CbtLayer after the TempDir, so that it is destroyed first and shuts down before its files go.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

CbtLayer::CbtLayer(int buffers, int buffer_size, FileSystem* files) {
  EXPECT_EQ(cbt_init(buffers, buffer_size, files), 1);
}

CbtLayer::~CbtLayer() { cbt_shutdown(); }

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> key_of(CbtCursor* cursor) {
  int length = 0;
  if (cbt_key_length(cursor, &length) != 1) return std::nullopt;
  // The buffer is one byte longer than the key and filled with 0x7f, so the zero checked below
  // must come from cbt_key. A 5-byte key gets 6 bytes, with the zero at index 5.
  std::string key(static_cast<std::size_t>(length) + 1, '\x7f');
  if (cbt_key(cursor, key.data(), length + 1) != 1) return std::nullopt;
  if (key[static_cast<std::size_t>(length)] != '\0') return std::nullopt;
  key.resize(static_cast<std::size_t>(length));
  return key;
}

std::vector<Item> walk(const std::string& path, CbtCompare compare) {
  std::vector<Item> items;
  CbtCursor* cursor = cbt_open(path, compare);
  if (!cursor) return items;
  std::int32_t value = 0;
  while (cbt_next(cursor, &value) == 1) items.push_back({*key_of(cursor), value});
  cbt_close(cursor);
  return items;
}

bool TreeModel::Less::operator()(const Item& a, const Item& b) const {
  return btree::compare_entries(compare_ordinary, a.key, a.value, b.key, b.value) < 0;
}

bool TreeModel::has_equal_key(const std::string& key, const Item* except) const {
  // Equal keys stand together, and INT32_MIN starts the scan at the lowest value. With A/3 and A/7
  // stored and A/3 excepted the result is true; with A/3 alone it is false.
  for (auto it = entries.lower_bound(Item{key, INT32_MIN});
       it != entries.end() && btree::compare_keys(compare_ordinary, it->key, key) == 0; ++it) {
    if (!except || Less{}(*it, *except) || Less{}(*except, *it)) return true;
  }
  return false;
}

// Positions without an entry, such as an unset mark with state -1, stay as they are. upper_bound
// finds the same follower whether or not `gone` is still in the set, so erase can call this before
// the removal and replace after it.
void TreeModel::follow_erase(Position& p, const Item& gone) {
  if (p.state != kCbtDone) return;
  if (Less{}(p.at, gone) || Less{}(gone, p.at)) return;
  auto it = entries.upper_bound(gone);
  if (it == entries.end()) {
    p = Position{kCbtAfterLast, {}};
  } else {
    p.at = *it;
  }
}

void TreeModel::erase(const Item& item) {
  for (auto& c : cursors) {
    follow_erase(c.position, item);
    follow_erase(c.mark, item);
  }
  entries.erase(item);
}

void TreeModel::replace(const Item& from, const Item& to) {
  entries.erase(from);
  for (auto& c : cursors) {
    follow_erase(c.position, from);
    follow_erase(c.mark, from);
  }
  // Inserted last, so that cursors go to the follower among the old entries: replacing 1 by 2 in
  // {1, 3} puts a cursor on 1 at 3, not at the new 2.
  entries.insert(to);
}

int TreeModel::find(int cursor, const std::string& key, std::int32_t* value) {
  auto& p = cursors[static_cast<std::size_t>(cursor)].position;
  auto it = entries.lower_bound(Item{key, 0});
  if (it == entries.end()) {
    p = Position{kCbtAfterLast, {}};
    return kCbtAfterLast;
  }
  p = Position{kCbtDone, *it};
  *value = it->value;
  return btree::compare_keys(compare_ordinary, it->key, key) == 0 ? kCbtFoundExact
                                                                  : kCbtFoundGreater;
}

int TreeModel::find_exact(int cursor, const Item& item, std::int32_t* value) {
  auto& p = cursors[static_cast<std::size_t>(cursor)].position;
  auto it = entries.lower_bound(item);
  if (it == entries.end()) {
    p = Position{kCbtAfterLast, {}};
    return kCbtAfterLast;
  }
  p = Position{kCbtDone, *it};
  *value = it->value;
  // lower_bound has already ruled out an entry before `item`, so this one test settles equality.
  return !Less{}(item, *it) ? kCbtFoundExact : kCbtFoundGreater;
}

int TreeModel::next(int cursor, std::int32_t* value) {
  auto& p = cursors[static_cast<std::size_t>(cursor)].position;
  if (p.state == kCbtAfterLast) return kCbtAfterLast;
  auto it = p.state == kCbtBeforeFirst ? entries.begin() : entries.upper_bound(p.at);
  if (it == entries.end()) {
    p = Position{kCbtAfterLast, {}};
    return kCbtAfterLast;
  }
  p = Position{kCbtDone, *it};
  *value = it->value;
  return kCbtDone;
}

// Stepping back from after the last entry lands on the last one, and in an empty tree before the
// first. Otherwise lower_bound finds the current entry itself and the one before it is the answer.
int TreeModel::prev(int cursor, std::int32_t* value) {
  auto& p = cursors[static_cast<std::size_t>(cursor)].position;
  if (p.state == kCbtBeforeFirst) return kCbtBeforeFirst;
  if (p.state == kCbtAfterLast) return last(cursor, value);
  auto it = entries.lower_bound(p.at);
  if (it == entries.begin()) {
    p = Position{kCbtBeforeFirst, {}};
    return kCbtBeforeFirst;
  }
  --it;
  p = Position{kCbtDone, *it};
  *value = it->value;
  return kCbtDone;
}

int TreeModel::last(int cursor, std::int32_t* value) {
  auto& p = cursors[static_cast<std::size_t>(cursor)].position;
  if (entries.empty()) {
    p = Position{kCbtBeforeFirst, {}};
    return kCbtBeforeFirst;
  }
  auto it = std::prev(entries.end());
  p = Position{kCbtDone, *it};
  *value = it->value;
  return kCbtDone;
}

namespace {
std::string describe(int state, const std::string& key, std::int32_t value) {
  std::ostringstream out;
  if (state != kCbtDone) {
    out << "state " << state;
    return out.str();
  }
  out << "entry (";
  // Reading bytes as unsigned keeps those above 0x7f from printing as negative numbers in hex. The
  // switch back to decimal matters for the value printed after the key.
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f)
      out << c;
    else
      out << "\\x" << std::hex << int(c) << std::dec;
  }
  out << ", " << value << ")";
  return out.str();
}
}  // namespace

std::string compare_cursor(CbtCursor* cursor, const TreeModel::Cursor& model) {
  std::int32_t value = 0;
  int state = cbt_value(cursor, &value);
  const auto& want = model.position;
  if (state != want.state) {
    return "cursor at " + describe(state, state == 1 ? key_of(cursor).value_or("?") : "", value) +
           ", model at " + describe(want.state, want.at.key, want.at.value);
  }
  if (state != kCbtDone) return "";
  auto key = key_of(cursor);
  // Values must match exactly but keys only under compare_ordinary, because the tree can keep
  // another spelling: smith added beside SMITH reads back as SMITH.
  if (!key || value != want.at.value ||
      btree::compare_keys(compare_ordinary, *key, want.at.key) != 0) {
    return "cursor at " + describe(state, key.value_or("?"), value) + ", model at " +
           describe(want.state, want.at.key, want.at.value);
  }
  return "";
}

}  // namespace db::testing

namespace db::testing {

std::string printable(std::string_view key) {
  std::ostringstream out;
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f)
      out << c;
    else
      out << "\\x" << std::hex << int(c) << std::dec;
  }
  return out.str();
}

std::string dump_tree(CbtCursor* cursor) {
  CbtHeader header;
  if (!cbt_header(cursor, &header)) return "unknown cursor\n";
  PoolFile* file = cbt_pool_file(cursor);
  std::ostringstream out;
  out << "root " << header.root << " height " << header.height << " first " << header.first_leaf
      << " last " << header.last_leaf << " free " << header.free_list << " highest "
      << header.highest_block << "\n";
  std::uint32_t level_start = header.root;
  for (int depth = 0; depth < header.height && level_start != 0; ++depth) {
    std::uint32_t block = level_start;
    std::uint32_t next_level = 0;
    // Counts the nodes of one level, so that next links forming a loop end after 10000 nodes
    // instead of hanging the test.
    int guard = 0;
    while (block != 0 && guard++ < 10000) {
      std::uint8_t* data = pool_get_block(file, block);
      if (!data) return out.str() + "read failed\n";
      btree::NodeView v{data};
      out << "  L" << depth << " #" << block << " prev " << v.prev() << " next " << v.next()
          << (v.leaf() ? " leaf" : " lm ");
      if (!v.leaf()) out << v.leftmost();
      out << " [";
      for (int i = 0; i < v.count(); ++i) {
        out << " " << printable(v.key(i)) << "/" << v.value(i);
        if (!v.leaf()) out << "->" << v.child(i);
      }
      out << " ]\n";
      // The leftmost child of a level's first node starts the level below. A leaf leaves
      // next_level at 0, which ends the drawing.
      if (block == level_start && !v.leaf()) next_level = v.leftmost();
      // The view points into the pool's buffer, so the link must be read before the block is
      // released.
      std::uint32_t next = v.next();
      pool_release(file, data);
      block = next;
    }
    level_start = next_level;
  }
  return out.str();
}

}  // namespace db::testing
