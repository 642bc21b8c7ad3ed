// The phone store over a real "planifex" database: its moves through an
// index that holds holidays before and after the entries, what current()
// tells of the record it stands on, finding a shown entry again, and the
// changes as the files keep them.
#include "records/phone_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/holiday_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

using records::DbAnswer;
using records::PhoneRecord;
using records::PhoneStore;

// A line as the entry's record reads back, without its padding blanks.
std::string unpadded(const std::string& line) {
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

PhoneRecord entry(std::string name, std::string telephone) {
  return {std::move(name), {"", "", ""}, std::move(telephone)};
}

class PhoneStoreTest : public records_testing::SchemaDatabaseTest {
 protected:
  void SetUp() override {
    SchemaDatabaseTest::SetUp();
    PhoneStore store = opened();
    Database* db = db_open(records::kDatabaseName);  // refused: the store has it open
    EXPECT_EQ(db, nullptr);
    for (const PhoneRecord& e : {entry("Baker", "555-2"), entry("Adams", "555-1")})
      ASSERT_TRUE(store.add(e).ok());
    ASSERT_TRUE(store.close().ok());
    db = db_open(records::kDatabaseName);
    DbIndex* index = db_index(db, records::kPhoneIndex);
    ASSERT_EQ(db_add(db, index, records::holiday_record(records::fixed_holiday(1, 1, "A", ""))), 1);
    ASSERT_EQ(
        db_add(db, index, records::holiday_record(records::variable_holiday(5, 5, 2, "B", ""))), 1);
    ASSERT_EQ(db_close(db), 1);
  }
  static PhoneStore opened() {
    records::Result<PhoneStore> store = PhoneStore::open();
    EXPECT_TRUE(store.ok());
    return std::move(*store);
  }
  // The name of the entry the store stands on, "-" on a record of another
  // kind, "" on none.
  static std::string at(PhoneStore& store) {
    const records::PhoneCurrent current = store.current();
    if (current.read != DbAnswer::kDone) return "";
    return current.entry ? unpadded(current.entry->name) : "-";
  }
};

TEST_F(PhoneStoreTest, MovesStandOnEntriesAndOnTheHolidaysAroundThem) {
  PhoneStore store = opened();
  EXPECT_EQ(store.first(), DbAnswer::kDone);
  EXPECT_EQ(at(store), "-");  // the fixed holiday sorts first
  EXPECT_EQ(store.find(""), DbAnswer::kPassed);
  EXPECT_EQ(at(store), "Adams");
  EXPECT_EQ(store.next(), DbAnswer::kDone);
  EXPECT_EQ(at(store), "Baker");
  EXPECT_EQ(store.next(), DbAnswer::kDone);
  EXPECT_EQ(at(store), "-");  // the variable holiday sorts last
  EXPECT_EQ(store.next(), DbAnswer::kAfterLast);
  EXPECT_EQ(at(store), "");
  EXPECT_EQ(store.last(), DbAnswer::kDone);
  EXPECT_EQ(store.previous(), DbAnswer::kDone);
  EXPECT_EQ(at(store), "Baker");
  EXPECT_EQ(store.find("Baker"), DbAnswer::kFound);
  EXPECT_EQ(store.find("C"), DbAnswer::kPassed);
  EXPECT_EQ(at(store), "-");

  std::vector<std::string> names;
  ASSERT_TRUE(store
                  .each([&](const PhoneRecord& e) {
                    names.push_back(unpadded(e.name) + " " + unpadded(e.telephone));
                    return records::Visit::kGoOn;
                  })
                  .ok());
  EXPECT_EQ(names, (std::vector<std::string>{"Adams 555-1", "Baker 555-2"}));
}

TEST_F(PhoneStoreTest, ChangesStandOnTheEntryAndAShownEntryIsFoundAgainOnlyAsItWas) {
  PhoneStore store = opened();
  ASSERT_EQ(store.find("Adams"), DbAnswer::kFound);
  const DbRecord shown = store.current().stored;
  ASSERT_TRUE(store.replace_current(entry("Adams", "555-9")).ok());
  EXPECT_FALSE(store.find_again(shown));
  ASSERT_EQ(store.find("Adams"), DbAnswer::kFound);
  EXPECT_TRUE(store.find_again(store.current().stored));
  ASSERT_TRUE(store.remove_current().ok());
  ASSERT_TRUE(store.close().ok());

  const std::vector<DbRecord> dumped = records_testing::dumped_records(directory.path());
  std::vector<DbRecord> phones;
  for (const DbRecord& r : dumped) {
    if (records::field_value(r, records::Field::Switch) == "P") phones.push_back(r);
  }
  EXPECT_EQ(phones, std::vector<DbRecord>{records::phone_record(entry("Baker", "555-2"))});
}

}  // namespace
