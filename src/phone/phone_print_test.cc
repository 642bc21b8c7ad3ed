// Printing the telephone list byte for byte on the phone printer (a file
// through PLANIFEX_LPT1): the lines of each entry after the margin, the blank
// line after each, the page breaks by the lines per page, the setup string
// or an HP printer's soft font before the list, the closing, and Abort.
#include "phone/phone_print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "db/database.h"
#include "platform/os/fake_devices_testing.h"
#include "print/print_testing.h"
#include "records/holiday_record.h"
#include "records/phone_record.h"

namespace {

using print_testing::PrintTest;

constexpr std::string_view kEnd =
    "\x0C\x1B"
    "E";

class PhonePrintTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    settings.set_text(param::phone_printer_port, "LPT1");
    settings.set_text(param::phone_printer_name, "Epson");
    settings.set_text(param::phone_printer_setup, "");
    margin("1");
    lines_per_page(60);
  }

  void margin(std::string_view setting) {
    settings.set_text(param::phone_printer_margin, setting);
  }
  void lines_per_page(int lines) {
    settings.set_byte(param::phone_printer_lines, static_cast<std::uint8_t>(lines));
  }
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
  // Prints the list, the database open as the phone list has it.
  void print() {
    records::Result<records::PhoneStore> store = records::PhoneStore::open();
    ASSERT_TRUE(store.ok());
    EXPECT_TRUE(phone_print(*store, settings));
    ASSERT_TRUE(store->close().ok());
  }
};

TEST_F(PhonePrintTest, EachEntryPrintsItsLinesAfterTheMarginAndABlankLine) {
  add(records::holiday_record(records::fixed_holiday(7, 4, "Indepen-", "dence")));
  add(records::holiday_record(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
  add("Smith, John  ", "  1 Main Street", "", "Springfield", "555-1234");
  add("Adams", "", "", "", "");
  add("", "", "", "", "");  // prints nothing, not even its blank line
  margin("3");
  print();
  EXPECT_EQ(printed(),
            "   Adams\r\n"
            "\r\n"
            "   Smith, John\r\n"
            "   1 Main Street\r\n"
            "   Springfield\r\n"
            "   555-1234\r\n"
            "\r\n" +
                std::string(kEnd));
  EXPECT_TRUE(shots.empty());
}

TEST_F(PhonePrintTest, TheMarginIsTheSettingsNumberAndAtLeastOne) {
  const struct {
    const char* setting;
    int margin;
  } cases[] = {{"0", 1}, {"", 1}, {"-4", 1}, {"5", 5}, {" 9", 9}, {"7x", 7}, {"12", 12}};
  for (const auto& c : cases) {
    margin(c.setting);
    lines_per_page(42);
    const PhonePrintLayout layout = phone_print_layout(settings);
    EXPECT_EQ(layout.margin, c.margin) << c.setting;
    EXPECT_EQ(layout.lines_per_page, 42);
  }
  add("Adams", "", "", "", "555");
  margin("0");
  print();
  EXPECT_EQ(printed(), " Adams\r\n 555\r\n\r\n" + std::string(kEnd));
}

TEST_F(PhonePrintTest, AnEntryThatWouldPassThePageEndBeginsANewPage) {
  // Entries of 3 and 4 lines (with their blank lines) fill 8 lines of a page
  // of 10; the next one of 5 lines begins a new page, the one after it fits.
  add("A", "a1", "", "", "");
  add("B", "b1", "b2", "", "");
  add("C", "c1", "c2", "c3", "c4");
  add("D", "", "", "", "");
  lines_per_page(10);
  print();
  EXPECT_EQ(printed(),
            " A\r\n a1\r\n\r\n"
            " B\r\n b1\r\n b2\r\n\r\n"
            "\x0C"
            " C\r\n c1\r\n c2\r\n c3\r\n c4\r\n\r\n"
            " D\r\n\r\n" +
                std::string(kEnd));
  // An entry longer than a page takes its own pages, without an empty one
  // before it.
  std::filesystem::remove(printer_file);
  lines_per_page(2);
  print();
  EXPECT_EQ(printed(),
            " A\r\n a1\r\n\r\n"
            "\x0C B\r\n b1\r\n b2\r\n\r\n"
            "\x0C C\r\n c1\r\n c2\r\n c3\r\n c4\r\n\r\n"
            "\x0C D\r\n\r\n" +
                std::string(kEnd));
}

// Pages of 10 lines: an entry whose lines end on the page's last line stays
// on that page; its blank line then passes the end, and the next entry
// begins a new page.
struct PageCase {
  const char* name;
  std::vector<int> sizes;  // lines of the entries A, B, C... (1 to 5 each)
  const char* pages;       // the entries of each page, "|" between pages
};

class PhonePageTest : public PhonePrintTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PhonePageTest, EntriesFillThePageToItsLastLine) {
  const PageCase& c = GetParam();
  // Entry A's lines are "A0", "A1"... in name, address and telephone.
  std::vector<std::string> printed_entries;
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    std::array<std::string, 5> lines;
    std::string text;
    for (int n = 0; n < c.sizes[i]; ++n) {
      lines[static_cast<std::size_t>(n)] =
          std::string(1, static_cast<char>('A' + i)) + std::to_string(n);
      text += " " + lines[static_cast<std::size_t>(n)] + "\r\n";
    }
    add(lines[0], lines[1], lines[2], lines[3], lines[4]);
    printed_entries.push_back(text + "\r\n");
  }
  std::string want;
  for (const char page_entry : std::string(c.pages)) {
    want +=
        page_entry == '|' ? "\x0C" : printed_entries[static_cast<std::size_t>(page_entry - 'A')];
  }
  lines_per_page(10);
  print();
  EXPECT_EQ(printed(), want + std::string(kEnd));
}

// clang-format off
const PageCase kPageCases[] = {
    {"LinesEndOnLine10",            {4, 5, 1},          "AB|C"},
    {"BlankLineIsLine10",           {4, 4, 1},          "AB|C"},
    {"OneLineTooManyBeginsAPage",   {5, 5},             "A|B"},
    {"OneLineEntryOnLine10",        {5, 2, 1, 1},       "ABC|D"},
    {"FivePairsFillThePage",        {1, 1, 1, 1, 1, 1}, "ABCDE|F"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Pages, PhonePageTest, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PhonePrintTest, TheSetupStringGoesFirstAndAnEmptyListStillCloses) {
  settings.set_text(param::phone_printer_setup, "\x1B(s16.6H\x0F");
  print();
  EXPECT_EQ(printed(), "\x1B(s16.6H\x0F" + std::string(kEnd));
}

TEST_F(PhonePrintTest, AnHpPrinterGetsThePhoneFontInsteadOfTheSetupString) {
  const std::vector<std::uint8_t> font = {0x1B, ')', 's', '6', '4', 'W', 0, 0xFF, 0x80, 0x1B};
  print_testing::font_library_write(directory, {{"PHONE.FNT", font}});
  settings.set_text(param::phone_printer_setup, "<Download Font>");
  add("Adams", "", "", "", "555");
  for (const char* name : {"HP Laserjet", "hp deskjet"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(printer_file);
    settings.set_text(param::phone_printer_name, name);
    print();
    EXPECT_EQ(printed(), "\x1B*c0D" + std::string(font.begin(), font.end()) +
                             "\x1B*c0D\x1B*c4F\x1B(0X" + " Adams\r\n 555\r\n\r\n" +
                             std::string(kEnd));
  }
}

TEST_F(PhonePrintTest, AnHpPrinterWithoutItsFontPrintsNothing) {
  settings.set_text(param::phone_printer_name, "HP Laserjet");
  add("Adams", "", "", "", "555");
  answer(' ');
  print();
  EXPECT_EQ(printed(), "");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, "Error reading library file")) << shots[0];
}

TEST_F(PhonePrintTest, AbortStopsTheListAtOnceAndRetrySendsTheWriteAgain) {
  add("A", "a1", "", "", "");
  add("B", "", "", "", "");
  platform::testing::FakeDevices devices;
  os.use(devices);
  // Writes: one for each line, one for each blank line after an entry.
  devices.fail_write_at(4, EIO);
  answer('a');
  print();
  ASSERT_EQ(devices.outputs().size(), 1u);
  EXPECT_EQ(devices.outputs()[0].bytes, " A\r\n a1\r\n\r\n");
  EXPECT_TRUE(devices.outputs()[0].closed);
  EXPECT_EQ(shots.size(), 1u);

  devices.fail_write_at(2, EIO);
  answer('r');
  print();
  EXPECT_EQ(devices.outputs()[1].bytes, " A\r\n a1\r\n\r\n B\r\n\r\n" + std::string(kEnd));
}

TEST_F(PhonePrintTest, APrinterThatDoesNotOpenGetsNothingAndAsksNothing) {
  add("A", "a1", "", "", "");
  platform::testing::FakeDevices devices;
  os.use(devices);
  devices.refuse_next_open(EACCES);
  print();
  EXPECT_TRUE(devices.outputs().empty());
  EXPECT_TRUE(shots.empty());
}

}  // namespace
