// The holidays store over a real "planifex" database: the order of each()'s
// visits and what it passes over, and put() and remove() in place of every
// stored record of a key.
#include "records/holidays_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/holiday_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

using records::HolidayRecord;
using records::HolidaysStore;
using records::RecordKind;

// These tests seed records straight through the engine, so that damaged and duplicate holidays can
// be stored without going through put(). The holidays are then read back through each(), which
// visited() turns into short strings that show order and padding in one comparison. Each helper
// opens its own database, so a test lets its own store end before it calls visited() and the check
// sees committed records.
class HolidaysStoreTest : public records_testing::SchemaDatabaseTest {
 protected:
  static void engine_add(const DbRecord& record) {
    Database* db = db_open(records::kDatabaseName);
    ASSERT_NE(db, nullptr);
    // The engine answers 1 for success. A failed ASSERT returns from this helper only, and the
    // calling test goes on.
    ASSERT_EQ(db_add(db, db_index(db, records::kPhoneIndex), record), 1);
    ASSERT_EQ(db_close(db), 1);
  }
  // "month/day line1|line2" (or month.occurrence.weekday) of each visit.
  static std::vector<std::string> visited(RecordKind kind, std::size_t stop_after = 100) {
    std::vector<std::string> seen;
    records::Result<HolidaysStore> store = HolidaysStore::open();
    EXPECT_TRUE(store.ok());
    EXPECT_TRUE(store
                    ->each(kind,
                           [&](const HolidayRecord& h) {
                             const bool fixed = h.kind == RecordKind::FixedHoliday;
                             // The entry is pushed before the lines are appended, because back()
                             // needs an element to refer to.
                             seen.push_back(fixed ? std::to_string(h.month) + "/" +
                                                        std::to_string(h.day)
                                                  : std::to_string(h.month) + "." +
                                                        std::to_string(h.occurrence) + "." +
                                                        std::to_string(h.weekday));
                             seen.back() += " " + h.line1 + "|" + h.line2;
                             // The count already includes this holiday, so a stop_after of 1 ends
                             // the visits after the first one.
                             return seen.size() >= stop_after ? records::Visit::kStop
                                                              : records::Visit::kGoOn;
                           })
                    .ok());
    return seen;
  }
};

TEST_F(HolidaysStoreTest, EachVisitsOneKindInKeyOrderPassingOverDamagedRecords) {
  // December is added before January, so a visit in the order of adding would fail the comparison
  // below.
  engine_add(records::holiday_record(records::fixed_holiday(12, 25, "Christmas", "Day")));
  engine_add(records::holiday_record(records::fixed_holiday(1, 1, "New Year", "")));
  // February 30 is no day: passed over, and left as it is.
  engine_add(records::holiday_record(records::fixed_holiday(2, 30, "Nowhen", "")));
  engine_add(records::holiday_record(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
  // A phone entry lies under the same index, so the visits must also keep to their kind.
  engine_add({"", "", "x", "P", "a phone entry"});
  EXPECT_EQ(visited(RecordKind::FixedHoliday),
            (std::vector<std::string>{"1/1 New Year  |          ", "12/25 Christmas |Day       "}));
  EXPECT_EQ(visited(RecordKind::FixedHoliday, 1),
            (std::vector<std::string>{"1/1 New Year  |          "}));
  EXPECT_EQ(visited(RecordKind::VariableHoliday),
            (std::vector<std::string>{"11.4.5 Thanks-   |giving    "}));
  // Three fixed holidays, one variable holiday and one phone entry make 5: passing over February
  // 30 did not delete it.
  EXPECT_EQ(records_testing::dumped_records(directory.path()).size(), 5u);
}

TEST_F(HolidaysStoreTest, PutAndRemoveReplaceEveryStoredRecordOfTheKey) {
  // Two records of one key, as an older program could leave them.
  engine_add(records::holiday_record(records::fixed_holiday(7, 4, "Independ.", "Day")));
  engine_add(records::holiday_record(records::fixed_holiday(7, 4, "Fourth", "of July")));
  // The neighbour on July 5 shows that replacing and removing stop at the end of the key's
  // records.
  engine_add(records::holiday_record(records::fixed_holiday(7, 5, "Next day", "")));
  {
    // The block ends the store, and with it closes the database, before visited() opens it again.
    HolidaysStore store = *HolidaysStore::open();
    ASSERT_TRUE(store.put(records::fixed_holiday(7, 4, "Picnic", "")).ok());
  }
  EXPECT_EQ(visited(RecordKind::FixedHoliday),
            (std::vector<std::string>{"7/4 Picnic    |          ", "7/5 Next day  |          "}));
  {
    HolidaysStore store = *HolidaysStore::open();
    // The lines are blank here while the stored record says "Picnic": month and day alone pick
    // what is removed.
    ASSERT_TRUE(store.remove(records::fixed_holiday(7, 4, "", "")).ok());
  }
  EXPECT_EQ(visited(RecordKind::FixedHoliday),
            (std::vector<std::string>{"7/5 Next day  |          "}));
}

}  // namespace
