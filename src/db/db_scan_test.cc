// The scan of a database's records in storage order: every record once in
// the order the data file holds them (not an index's), deleted ones left
// out, values as db_read with a size gives them, stopping when asked, and a
// damaged length word ending it as a failed read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "db/btree_testing.h"
#include "db/db_testing.h"

namespace db::testing {
namespace {

std::vector<std::string> scanned(Database* db, std::size_t size, int* result, int stop_after = -1) {
  std::vector<std::string> seen;
  *result = db_scan(db, size, [&](std::span<const std::string_view> values) {
    std::string joined;
    for (const std::string_view v : values) joined += std::string(v) + "|";
    seen.push_back(joined);
    return static_cast<int>(seen.size()) != stop_after;
  });
  return seen;
}

TEST_F(DbTest, ScanGivesTheRecordsInStorageOrder) {
  Database* db = db_create("scan", 0, {"Date", "Text"});
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, "by date", {"Date"}), 1);
  for (const char* date : {"19950103", "19950101", "19950102"})
    ASSERT_EQ(db_add(db, nullptr, {date, std::string("note ") + date}), 1);
  DbIndex* index = db_index(db, "by date");
  ASSERT_EQ(db_find(db, index, {"19950101"}), 2);
  ASSERT_EQ(db_delete(db, index), 1);
  int result = 0;
  EXPECT_EQ(scanned(db, kDbNoLimit, &result),
            (std::vector<std::string>{"19950103|note 19950103|", "19950102|note 19950102|"}));
  EXPECT_EQ(result, 1);
  // As db_read with a size: at most size - 1 bytes of the record.
  EXPECT_EQ(scanned(db, 12, &result),
            (std::vector<std::string>{"19950103|no|", "19950102|no|"}));
  EXPECT_EQ(scanned(db, kDbNoLimit, &result, 1),
            (std::vector<std::string>{"19950103|note 19950103|"}));
  EXPECT_EQ(result, 0);
  ASSERT_EQ(db_close(db), 1);
}

TEST_F(DbTest, ScanEndsAtADamagedLengthWord) {
  Database* db = db_create("scan", 0, {"Date", "Text"});
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_add(db, nullptr, {"19950101", "one"}), 1);
  ASSERT_EQ(db_add(db, nullptr, {"19950102", "two"}), 1);
  ASSERT_EQ(db_close(db), 1);
  // The second record's length word (after the header and the first
  // record) made 0.
  auto bytes = testing::read_file("SCAN.DB");
  const std::size_t header = 4 + std::string("Date\0Text\0", 10).size();
  const std::size_t second = header + 2 + std::string("19950101\0one\0", 13).size();
  ASSERT_GT(bytes.size(), second + 1);
  bytes[second] = 0;
  bytes[second + 1] = 0;
  testing::write_file("SCAN.DB", bytes);
  db = db_open("scan");
  ASSERT_NE(db, nullptr);
  int result = 0;
  EXPECT_EQ(scanned(db, kDbNoLimit, &result), (std::vector<std::string>{"19950101|one|"}));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(db_error, kDbFileError);
  db_close(db);
}

}  // namespace
}  // namespace db::testing
