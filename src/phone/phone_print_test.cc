// The printed telephone list: the lines of each entry after the margin, the
// blank line after each, the page breaks by the lines per page, and a write
// that fails ending the list there.
#include "phone/phone_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/calendar_testing.h"
#include "app/parameter_record.h"
#include "db/database.h"
#include "records/holiday_record.h"
#include "records/phone_record.h"

namespace {

class PhonePrintTest : public calendar_testing::CalendarTest {
 protected:
  static void add(const DbRecord& record) {
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, db_index(db, "phone index"), record), 1);
    ASSERT_EQ(db_close(db), 1);
  }
  static void add(std::string_view name, std::string_view a1, std::string_view a2,
                  std::string_view a3, std::string_view telephone) {
    add(records::phone_record({std::string(name),
                               {std::string(a1), std::string(a2), std::string(a3)},
                               std::string(telephone)}));
  }
  // The list as written, with writes failing from the n-th on (0: none).
  static std::string written(const PhonePrintLayout& layout, int failing_write = 0,
                             bool* completed = nullptr) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "phone index");
    std::string bytes;
    int writes = 0;
    const bool done = phone_list_write(db, index, layout, [&](std::string_view piece) {
      if (++writes == failing_write) return false;
      bytes += piece;
      return true;
    });
    db_close(db);
    if (completed != nullptr) *completed = done;
    return bytes;
  }
};

TEST_F(PhonePrintTest, EachEntryPrintsItsLinesAfterTheMarginAndABlankLine) {
  add(records::holiday_record(records::fixed_holiday(7, 4, "Indepen-", "dence")));
  add(records::holiday_record(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
  add("Smith, John  ", "  1 Main Street", "", "Springfield", "555-1234");
  add("Adams", "", "", "", "");
  add("", "", "", "", "");  // prints nothing, not even its blank line
  bool completed = false;
  EXPECT_EQ(written({3, 60}, 0, &completed),
            "   Adams\r\n"
            "\r\n"
            "   Smith, John\r\n"
            "   1 Main Street\r\n"
            "   Springfield\r\n"
            "   555-1234\r\n"
            "\r\n");
  EXPECT_TRUE(completed);
}

TEST_F(PhonePrintTest, TheMarginIsTheSettingsNumberAndAtLeastOne) {
  const struct {
    const char* setting;
    int margin;
  } cases[] = {{"0", 1},  {"", 1},    {"-4", 1}, {"5", 5},
               {" 9", 9}, {"12", 12}, {"7x", 7}, {"99", 99}};
  for (const auto& c : cases) {
    parameters().set_text(param::phone_printer_margin, c.setting);
    parameters().set_byte(param::phone_printer_lines, 42);
    const PhonePrintLayout layout = phone_print_layout();
    EXPECT_EQ(layout.margin, c.margin) << c.setting;
    EXPECT_EQ(layout.lines_per_page, 42);
  }
  add("Adams", "", "", "", "555");
  parameters().set_text(param::phone_printer_margin, "0");
  EXPECT_EQ(written(phone_print_layout()), " Adams\r\n 555\r\n\r\n");
}

TEST_F(PhonePrintTest, AnEntryThatWouldPassThePageEndBeginsANewPage) {
  // Entries of 3 and 4 lines (with their blank lines) fill 8 lines of a page
  // of 10; the next one of 5 lines begins a new page, the one after it fits.
  add("A", "a1", "", "", "");
  add("B", "b1", "b2", "", "");
  add("C", "c1", "c2", "c3", "c4");
  add("D", "", "", "", "");
  EXPECT_EQ(written({1, 10}),
            " A\r\n a1\r\n\r\n"
            " B\r\n b1\r\n b2\r\n\r\n"
            "\x0C"
            " C\r\n c1\r\n c2\r\n c3\r\n c4\r\n\r\n"
            " D\r\n\r\n");
  // A longer entry than a page takes its own pages, without an empty one
  // before it.
  EXPECT_EQ(written({1, 2}),
            " A\r\n a1\r\n\r\n"
            "\x0C B\r\n b1\r\n b2\r\n\r\n"
            "\x0C C\r\n c1\r\n c2\r\n c3\r\n c4\r\n\r\n"
            "\x0C D\r\n\r\n");
}

TEST_F(PhonePrintTest, AWriteThatFailsEndsTheListThere) {
  add("A", "a1", "", "", "");
  add("B", "", "", "", "");
  const std::vector<std::string> writes = {" A\r\n", " a1\r\n", "\r\n", " B\r\n", "\r\n"};
  std::string before;
  for (int failing = 1; failing <= 5; ++failing) {
    bool completed = true;
    EXPECT_EQ(written({1, 60}, failing, &completed), before) << failing;
    EXPECT_FALSE(completed) << failing;
    before += writes[static_cast<std::size_t>(failing - 1)];
  }
  bool completed = false;
  EXPECT_EQ(written({1, 60}, 6, &completed), " A\r\n a1\r\n\r\n B\r\n\r\n");
  EXPECT_TRUE(completed);
}

}  // namespace
