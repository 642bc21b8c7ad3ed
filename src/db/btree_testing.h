// Test support for the index file engine: a scratch directory, the layer set
// up around each test, and a plain in-memory model of a tree with cursors
// that randomized tests compare the real tree against.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/btree.h"
#include "db/btree_check.h"

namespace db::testing {

// A directory removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Initialises the layer for one test and shuts it down afterwards.
class CbtLayer {
 public:
  explicit CbtLayer(int buffers = 5, int buffer_size = 512, FileSystem* files = nullptr);
  ~CbtLayer();
  CbtLayer(const CbtLayer&) = delete;
  CbtLayer& operator=(const CbtLayer&) = delete;
};

std::vector<std::uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Every entry of the tree in order, walked with a fresh cursor.
struct Item {
  std::string key;
  std::int32_t value = 0;
};
std::vector<Item> walk(const std::string& path, CbtCompare compare = nullptr);

// The key the cursor stands on, read with cbt_key_length and cbt_key.
std::optional<std::string> key_of(CbtCursor* cursor);

// The model: the set of entries in tree order and each cursor's position.
class TreeModel {
 public:
  struct Less {
    bool operator()(const Item& a, const Item& b) const;
  };
  using Set = std::set<Item, Less>;
  struct Position {
    int state = kCbtBeforeFirst;
    Item at;  // the entry, when state is 1
  };
  struct Cursor {
    Position position;
    Position mark{-1, {}};
  };

  Set entries;
  std::vector<Cursor> cursors;

  bool contains(const Item& item) const { return entries.count(item) > 0; }
  // Whether an entry (other than `except`) has a key equal to `key`.
  bool has_equal_key(const std::string& key, const Item* except = nullptr) const;
  // The changes and their effect on every cursor and mark.
  void insert(const Item& item) { entries.insert(item); }
  void erase(const Item& item);
  void replace(const Item& from, const Item& to);
  // Cursor moves; each returns the result the tree should give.
  int find(int cursor, const std::string& key, std::int32_t* value);
  int find_exact(int cursor, const Item& item, std::int32_t* value);
  int next(int cursor, std::int32_t* value);
  int prev(int cursor, std::int32_t* value);
  int last(int cursor, std::int32_t* value);

 private:
  void follow_erase(Position& p, const Item& gone);
};

// Describes where a real cursor stands compared with the model; empty when
// they agree.
std::string compare_cursor(CbtCursor* cursor, const TreeModel::Cursor& model);

// The tree drawn level by level, one node per line, for failure messages.
std::string dump_tree(CbtCursor* cursor);
// A key with its bytes outside printable ASCII written as \xNN.
std::string printable(std::string_view key);

}  // namespace db::testing
