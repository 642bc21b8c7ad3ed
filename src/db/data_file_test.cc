// The data file's space management: where records go, how free blocks are
// split and merged, rewrites in place, and the two free-space entries of
// every free block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "db/btree.h"
#include "db/db_names.h"
#include "db/db_testing.h"

namespace db::testing {
namespace {

using Blocks = std::vector<std::pair<int, int>>;

// Fields "K" (one letter naming the record, indexed) and "V" (filler); a
// record of stored size n has n - 3 filler bytes.
class DataFileTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_ = db_create("t", 0, {"K", "V"});
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_create_index(db_, "k", {"K"}), 1);
    ix_ = db_index(db_, "k");
  }
  void TearDown() override {
    if (db_ != nullptr) {
      EXPECT_EQ(db_close(db_), 1);
    }
    DbTest::TearDown();
  }

  static DbRecord value(char c, int size) {
    return {std::string(1, c), std::string(static_cast<std::size_t>(size - 3), '.')};
  }
  void add(char c, int size) { ASSERT_EQ(db_add(db_, nullptr, value(c, size)), 1) << db_error; }
  void remove(char c) {
    ASSERT_EQ(db_find(db_, ix_, {std::string(1, c)}), 2);
    ASSERT_EQ(db_delete(db_, ix_), 1) << db_error;
  }
  void rewrite(char c, char c2, int size2) {
    ASSERT_EQ(db_find(db_, ix_, {std::string(1, c)}), 2);
    ASSERT_EQ(db_update(db_, ix_, value(c2, size2)), 1) << db_error;
  }
  // Closes, takes a snapshot, reopens.
  db::Snapshot look() {
    EXPECT_EQ(db_close(db_), 1);
    auto s = snapshot("t");
    db_ = db_open("t");
    ix_ = db_index(db_, "k");
    return s;
  }
  // The whole-database check, with the database closed for it.
  std::vector<std::string> check() {
    EXPECT_EQ(db_close(db_), 1);
    auto problems = db::check_database("t");
    db_ = db_open("t");
    ix_ = db_index(db_, "k");
    return problems;
  }
  // Block positions of the records, by their letter.
  static std::map<char, std::pair<int, int>> records(const db::Snapshot& s) {
    std::map<char, std::pair<int, int>> out;
    for (const auto& b : s.blocks) {
      if (!b.free) out[b.record.at(0).empty() ? '-' : b.record[0][0]] = {b.position, b.length};
    }
    return out;
  }
  // The free-space entries: (by length) and (by position) as (P, L) pairs.
  static std::pair<Blocks, Blocks> free_entries(const db::Snapshot& s) {
    Blocks by_length, by_position;
    auto u = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
    for (const auto& e : s.entries) {
      if (e.key.size() == 3 && u(e.key[0]) == 0xFF) {
        by_length.emplace_back(e.value, (u(e.key[1]) << 8) | u(e.key[2]));
      } else if (e.key.size() == 5 && u(e.key[0]) == 0xFE) {
        by_position.emplace_back(
            (u(e.key[1]) << 24) | (u(e.key[2]) << 16) | (u(e.key[3]) << 8) | u(e.key[4]), e.value);
      }
    }
    return {by_length, by_position};
  }

  Database* db_ = nullptr;
  DbIndex* ix_ = nullptr;
};

constexpr int kFirst = 4 + 4;  // header of the fields "K" and "V"

TEST_F(DataFileTest, DeletesMergeNeighboursIntoOneFreeBlock) {
  add('a', 10);
  add('b', 20);
  add('c', 30);
  const int pa = kFirst, pb = pa + 12, pc = pb + 22;
  remove('b');
  auto s = look();
  EXPECT_EQ(free_blocks(s), (Blocks{{pb, 20}}));
  EXPECT_EQ(free_entries(s), std::make_pair(Blocks{{pb, 20}}, Blocks{{pb, 20}}));

  remove('a');
  s = look();
  EXPECT_EQ(free_blocks(s), (Blocks{{pa, 10 + 20 + 2}}));
  EXPECT_EQ(free_entries(s), std::make_pair(Blocks{{pa, 32}}, Blocks{{pa, 32}}));

  remove('c');
  s = look();
  EXPECT_EQ(free_blocks(s), (Blocks{{pa, 10 + 20 + 30 + 4}}));
  EXPECT_EQ(free_entries(s), std::make_pair(Blocks{{pa, 64}}, Blocks{{pa, 64}}));
  (void)pc;
}

TEST_F(DataFileTest, ReleaseBetweenTwoFreeBlocksMergesAllThree) {
  for (char c : {'a', 'b', 'c', 'd'}) add(c, 10);
  remove('a');
  remove('c');
  remove('b');
  auto s = look();
  EXPECT_EQ(free_blocks(s), (Blocks{{kFirst, 34}}));
  EXPECT_EQ(free_entries(s), std::make_pair(Blocks{{kFirst, 34}}, Blocks{{kFirst, 34}}));
}

TEST_F(DataFileTest, NewRecordTakesOrSplitsTheLargestFreeBlock) {
  struct Case {
    int size;           // stored size of the new record
    int record_length;  // its length word
    Blocks free;        // free blocks afterwards
  };
  const int b = 40;
  const Case cases[] = {
      {40, 40, {}},                           // exactly the block
      {39, 40, {}},                           // 1 smaller: whole block
      {38, 40, {}},                           // 2 smaller: whole block
      {37, 37, {{kFirst + 2 + 37, 1}}},       // 3 smaller: split
      {20, 20, {{kFirst + 2 + 20, b - 22}}},  // split
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    db_close(db_);
    db_ = db_create("t", 0, {"K", "V"});
    ASSERT_EQ(db_create_index(db_, "k", {"K"}), 1);
    ix_ = db_index(db_, "k");
    add('x', b);
    add('y', 10);
    remove('x');
    add('n', c.size);
    auto s = look();
    EXPECT_EQ(records(s)['n'], std::make_pair(kFirst, c.record_length));
    EXPECT_EQ(free_blocks(s), c.free);
    EXPECT_EQ(free_entries(s), std::make_pair(c.free, c.free));
  }
}

TEST_F(DataFileTest, RecordLargerThanEveryFreeBlockGoesToTheEnd) {
  add('x', 10);
  add('y', 10);
  remove('x');
  add('n', 11);
  auto s = look();
  EXPECT_EQ(records(s)['n'], std::make_pair(kFirst + 24, 11));
  EXPECT_EQ(free_blocks(s), (Blocks{{kFirst, 10}}));
}

TEST_F(DataFileTest, RewriteKeepsShrinksOrMovesTheRecord) {
  struct Case {
    int new_size;
    std::pair<int, int> record;  // position, length word
    Blocks free;
  };
  const int l = 30;
  const Case cases[] = {
      {30, {kFirst, 30}, {}},
      {29, {kFirst, 30}, {}},                       // 1 shorter
      {28, {kFirst, 30}, {}},                       // 2 shorter
      {27, {kFirst, 27}, {{kFirst + 29, 1}}},       // 3 shorter: free tail
      {10, {kFirst, 10}, {{kFirst + 12, l - 12}}},  // much shorter
      {31, {kFirst + 32 + 12, 31}, {{kFirst, l}}},  // longer: moved
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.new_size);
    db_close(db_);
    db_ = db_create("t", 0, {"K", "V"});
    ASSERT_EQ(db_create_index(db_, "k", {"K"}), 1);
    ix_ = db_index(db_, "k");
    add('x', l);
    add('y', 10);  // keeps the tail from reaching the end
    rewrite('x', 'n', c.new_size);
    auto s = look();
    EXPECT_EQ(records(s)['n'], c.record);
    EXPECT_EQ(free_blocks(s), c.free);
    EXPECT_EQ(free_entries(s), std::make_pair(c.free, c.free));
    EXPECT_EQ(check(), std::vector<std::string>{});
  }
}

TEST_F(DataFileTest, NoMergeBeyondTheLongestBlock) {
  // Two adjacent blocks of 20000 bytes cannot become one.
  add('a', 20000);
  add('b', 20000);
  add('c', 10);
  remove('a');
  remove('b');
  auto s = look();
  const Blocks two{{kFirst, 20000}, {kFirst + 20002, 20000}};
  EXPECT_EQ(free_blocks(s), two);
  auto [by_length, by_position] = free_entries(s);
  EXPECT_EQ(by_position, two);
  EXPECT_EQ(by_length.size(), 2u);
  EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(DataFileTest, MergeWithNextIsJudgedOnlyOnBlocksThatTouch) {
  // A large free block before (not touching) must not stop the merge of the
  // released block with the free block right after it.
  add('a', 32700);
  add('m', 10);
  add('n', 10);
  add('o', 10);
  add('p', 10);
  remove('a');
  remove('o');
  remove('n');
  auto s = look();
  const int pn = kFirst + 32702 + 12;
  EXPECT_EQ(free_blocks(s), (Blocks{{kFirst, 32700}, {pn, 22}}));
  EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(DataFileTest, BothNeighboursTooLongMergesWithTheOneThatFits) {
  add('a', 16000);
  add('b', 16000);
  add('c', 16000);
  add('d', 10);
  remove('a');
  remove('c');
  remove('b');  // a + b + c would exceed 32767; a + b fits
  auto s = look();
  EXPECT_EQ(free_blocks(s), (Blocks{{kFirst, 32002}, {kFirst + 32004, 16000}}));
  EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(DataFileTest, RecordOverTheLongestBlockIsRefused) {
  EXPECT_EQ(db_add(db_, nullptr, value('a', 32768)), -1);
  EXPECT_EQ(db_error, 7);
  EXPECT_EQ(db_add(db_, nullptr, value('a', 32767)), 1);
}

// The database check names the invariant of the data file that each damage
// breaks, first among what it finds.
TEST_F(DataFileTest, CheckNamesTheInvariantADamageBreaks) {
  add('a', 10);  // at 8: length word, "a", 0, seven dots, 0
  add('b', 20);  // at 20, freed below
  add('c', 10);  // at 42, the last block, ending at 54
  remove('b');
  ASSERT_EQ(check(), std::vector<std::string>{});
  ASSERT_EQ(db_close(db_), 1);
  db_ = nullptr;
  const std::string data = *database_path("t", ".DB");
  const std::string index = *database_path("t", ".IDX");
  std::filesystem::copy_file(data, "base.db");
  std::filesystem::copy_file(index, "base.idx");

  auto put = [&](int offset, std::initializer_list<std::uint8_t> bytes) {
    std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    for (std::uint8_t b : bytes) f.put(static_cast<char>(b));
  };
  auto cut = [&](int size) {
    std::filesystem::resize_file(data, static_cast<std::uintmax_t>(size));
  };
  auto append = [&](std::uint8_t b) {
    std::ofstream(data, std::ios::app | std::ios::binary).put(static_cast<char>(b));
  };
  auto enter = [&](std::string key, std::int32_t value, CbtCompare compare) {
    CbtCursor* c = cbt_open(index, compare);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(cbt_insert(c, key, value, true), 1);
    ASSERT_EQ(cbt_close(c), 1);
  };
  struct Case {
    const char* damage;
    int invariant;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the last name without its 0", 1, [&] { put(7, {'X'}); }},
      {"the file ends inside the name block", 1, [&] { cut(6); }},
      {"a byte after the last block", 2, [&] { append(0x05); }},
      {"the last record cut short", 2, [&] { cut(53); }},
      {"a length word 0", 3,
       [&] {
         put(20, {0x00, 0x00});
       }},
      {"a free block of 32768 bytes", 3,
       [&] {
         put(20, {0x00, 0x80});
       }},
      {"a record without the 0 of its last value", 4, [&] { put(53, {'.'}); }},
      {"a free block split in two behind the index", 5,
       [&] {
         put(20, {0xF8, 0xFF}), put(30, {0xF6, 0xFF});
       }},
      {"a free-space key of 4 bytes", 5,
       [&] { enter(std::string("\xFE\0\0\x14", 4), 20, compare_plain); }},
      {"a record's key changed behind the index", 6, [&] { put(10, {'z'}); }},
      {"an index entry pointing at no record", 6,
       [&] { enter(std::string("\x01q\0", 3), 999, nullptr); }},
      {"a key of no index", 6, [&] { enter(std::string("\x07x\0", 3), 8, nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    std::filesystem::copy_file("base.db", data, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file("base.idx", index,
                               std::filesystem::copy_options::overwrite_existing);
    c.apply();
    const auto problems = check_database("t");
    ASSERT_FALSE(problems.empty());
    const std::string named = "data file: invariant " + std::to_string(c.invariant) + ": ";
    EXPECT_EQ(problems.front().substr(0, named.size()), named) << problems.front();
  }
}

}  // namespace
}  // namespace db::testing
