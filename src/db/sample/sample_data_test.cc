// The benchmark data set written into a database.
#include "db/sample/sample_data.h"

#include <gtest/gtest.h>

#include <map>

#include "db/db_testing.h"

namespace db::testing {
namespace {

class SampleDataTest : public DbTest {};

TEST_F(SampleDataTest, WritesEveryRecordWithBothIndexes) {
  EXPECT_EQ(db::sample::date_key(0), "19950101");
  EXPECT_EQ(db::sample::date_key(59), "19950301");
  // 365 days reach 1996-01-01, 31 more February 1, and 28 more the leap day.
  EXPECT_EQ(db::sample::date_key(365 + 31 + 28), "19960229");
  // 600 notes include one long note, number 499, and 40 holidays split into 30 fixed and 10
  // variable.
  const db::sample::SampleSize size{600, 40, 30, 5};
  ASSERT_EQ(db::sample::write_sample_database("sample", size), 1) << db_error_text(db_error);
  EXPECT_EQ(db::check_database("sample"), std::vector<std::string>{});
  std::map<std::string, int> kinds;
  std::size_t longest = 0;
  // Position 3 is the switch that tells the kinds apart, and position 4 is the note text.
  for (const auto& b : snapshot("sample").blocks) {
    ++kinds[b.record.at(3)];
    longest = std::max(longest, b.record.at(4).size());
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"N", 600}, {"F", 30}, {"V", 10}, {"P", 30}}));
  // Ordinary notes stop at 20 rows, or 1480 bytes, so the maximum proves that the long one was
  // stored whole.
  EXPECT_EQ(longest, 150u * 74);
  Database* db = db_open("sample");
  DbIndex* dates = db_index(db, db::sample::kDateIndex);
  // Looks up the last note; values follow the index's field order, switch before date.
  EXPECT_EQ(db_find(db, dates, {"N", db::sample::date_key(599)}), 2);
  EXPECT_NE(db_index(db, db::sample::kPhoneIndex), nullptr);
  EXPECT_EQ(db_close(db), 1);
}

}  // namespace
}  // namespace db::testing
