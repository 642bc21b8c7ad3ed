// The telephone list on the scripted console with real database files: the
// window and its form, saving new and changed entries, paging among the
// holidays, deleting with its question, searching by name, a save that fails,
// and dialing from the form.
#include "phone/phone_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/fake_devices_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "records/holiday_record.h"
#include "records/parameter_block.h"
#include "records/phone_record.h"
#include "records/schema.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using records::PhoneRecord;
using screen_testing::row_text;

// A code no keyboard sends: the test's hot key that runs its next action.
constexpr int kActionKey = 0x7FFE;

// Brings the text to exactly the given length: shorter text is filled with blanks, longer text is
// cut. Both happen here, since a telephone of 22 characters given to entry() comes out as 20.
std::string padded(std::string_view text, std::size_t length) {
  std::string line(text);
  line.resize(length, ' ');
  return line;
}

// An entry's lines as stored, separated by '|'.
std::string entry(std::string_view name, std::string_view telephone = "",
                  std::string_view address1 = "") {
  return padded(name, 30) + "|" + padded(address1, 30) + "|" + padded("", 30) + "|" +
         padded("", 30) + "|" + padded(telephone, 20);
}
// Joins the lines as the record holds them, without padding them again, so a stored line of the
// wrong length makes a comparison with entry() fail.
std::string entry_text(const PhoneRecord& phone) {
  return phone.name + "|" + phone.address[0] + "|" + phone.address[1] + "|" + phone.address[2] +
         "|" + phone.telephone;
}
// Builds the record to be stored, with the same widths as entry(): 30 for the name and address
// lines, 20 for the telephone. Addresses 2 and 3 are blank throughout these tests.
PhoneRecord entry_record(std::string_view name, std::string_view telephone = "",
                         std::string_view address1 = "") {
  return {padded(name, 30),
          {padded(address1, 30), padded("", 30), padded("", 30)},
          padded(telephone, 20)};
}

// The five fields as the form shows them.
struct Shown {
  // The values carry their trailing blanks, as row_text reads them from the screen: 30 characters
  // for the name and each address line, 22 for the telephone.
  std::string name;
  std::array<std::string, 3> address;
  std::string telephone;
  bool operator==(const Shown&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print a failed
// comparison of looks_; without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << "[" << shown.name << "|" << shown.address[0] << "|" << shown.address[1] << "|"
             << shown.address[2] << "|" << shown.telephone << "]";
}

// The telephone is padded to 22 here but to 20 in entry(): the form's field is two characters
// wider than the stored line, so a number loaded from a record is followed by two more blanks.
Shown shown(std::string_view name, std::string_view telephone = "",
            std::string_view address1 = "") {
  return {padded(name, 30),
          {padded(address1, 30), padded("", 30), padded("", 30)},
          padded(telephone, 22)};
}
// A blank form is five lines of blanks, not five empty strings, because it is compared with text
// read off the screen.
const Shown kBlank = shown("");

// Runs phone_list against a script prepared beforehand. Keys, typed text and actions are queued
// first, and the call to phone_list then works through them in order. Checks that need the window
// open go through act(); results are compared after the call returns.
class PhoneListTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    show_month({1992, 8, 3});
    title_lines_draw(settings, loop.calendar_window);
    // The action is moved out and removed from the queue before it runs, so the queue already
    // stands at the next action whatever this one does. A failed assertion here leaves just this
    // handler, not the test.
    kbd_hotkey_set(kActionKey, [this](int) {
      ASSERT_FALSE(actions_.empty());
      std::function<void()> action = std::move(actions_.front());
      actions_.pop_front();
      action();
    });
  }

  // Runs the action when the list reaches this point of the script.
  void act(std::function<void()> action) {
    // One action and one hot key are queued together, which keeps the two queues in step: the
    // third hot key read runs the third action. A kActionKey sent in another way would shift the
    // actions after it.
    actions_.push_back(std::move(action));
    console.key(kActionKey);
  }
  // Takes the form as shown at this point of the script.
  void look() {
    // The form is read when the script gets here, not when look() is called. The looks_ vector
    // therefore follows the order of the look() calls in the script.
    act([this] { looks_.push_back(form_shown()); });
  }
  void keys(std::initializer_list<std::uint16_t> codes) { console.keys(codes); }
  // Types the five lines, ENTER after each (the last one saves).
  void type_entry(std::string_view name, std::string_view telephone,
                  std::string_view address1 = "") {
    // An empty text types nothing, so ENTER passes that field as it stands. Over an entry already
    // shown, leaving out address1 keeps the old line. Addresses 2 and 3 are passed over in the
    // same way.
    console.text(name).key(keys::Enter).text(address1).key(keys::Enter);
    console.key(keys::Enter).key(keys::Enter).text(telephone).key(keys::Enter);
  }

  // Reads the fields from their fixed places, rows 12 to 16 from column 27. Another window lying
  // over these rows would be read instead, so a look also shows whether such a window is open.
  static Shown form_shown() {
    return {row_text(12, 27, 30),
            {row_text(13, 27, 30), row_text(14, 27, 30), row_text(15, 27, 30)},
            row_text(16, 27, 22)};
  }
  static void add(const PhoneRecord& phone) { add_record(records::phone_record(phone)); }
  static void add(std::string_view name, std::string_view telephone = "",
                  std::string_view address1 = "") {
    add(entry_record(name, telephone, address1));
  }
  // Opens and closes the database itself, so the record is in place and nothing is left open when
  // phone_list starts. A failed assertion ends this helper but not the calling test, which would
  // go on without the record.
  static void add_record(const DbRecord& record) {
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, db_index(db, "phone index"), record), 1);
    ASSERT_EQ(db_close(db), 1);
  }
  // The holiday goes into the same "phone index" as the phone entries and sorts after them, which
  // gives paging a last record that is not a phone entry.
  static void add_variable_holiday() {
    add_record(records::holiday_record(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
  }
  // Every record of "phone index", in its order.
  static std::vector<DbRecord> phone_index() {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "phone index");
    std::vector<DbRecord> all;
    // The walk ends at the first result other than 1, so an empty index gives an empty vector. The
    // read is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    for (int at = db_first(db, index); at == 1; at = db_next(db, index)) {
      DbRecord record;
      EXPECT_EQ(db_read(db, index, record), 1);
      all.push_back(record);
    }
    db_close(db);
    return all;
  }
  // The phone entries, in index order.
  static std::vector<std::string> entries() {
    std::vector<std::string> phones;
    for (const DbRecord& record : phone_index()) {
      // Holidays share the index, so they are passed over here; tests that must see them look at
      // phone_index() directly.
      if (records::record_kind(record) == records::RecordKind::Phone) {
        phones.push_back(entry_text(
            records::phone_from_note(records::field_value(record, records::Field::Note))));
      }
    }
    return phones;
  }

  // The form at each look(), oldest first. It lasts for the whole test, so a test that runs the
  // list more than once has to clear it between runs.
  std::vector<Shown> looks_;

 private:
  std::deque<std::function<void()>> actions_;
};

TEST_F(PhoneListTest, TheWindowShowsTheFirstEntryUnderItsBanner) {
  // Added first, yet shown second: by character codes "Z" comes before "a", so "adams" on the form
  // shows that the index ignores case.
  add("Zimmer", "555-9999");
  add("adams", "555-0001", "12 Elm St");
  look();
  act([&] {
    // The row begins at column 19 with the corner, ten border characters and a blank, so the help
    // text starts at 19 + 12 = 31. That is the column whose colour is checked below against the
    // border's.
    EXPECT_EQ(row_text(10, 19, 41),
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD "
              "Press F1 for help \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(screen_testing::attr_at(10, 19), 4);
    EXPECT_EQ(screen_testing::attr_at(10, 31), 14);
    EXPECT_EQ(row_text(12, 21, 5), "Name:");
    EXPECT_EQ(row_text(13, 21, 5), "Addr:");
    EXPECT_EQ(row_text(16, 21, 5), "Tel :");
    EXPECT_EQ(screen_testing::attr_at(12, 21), 15);
    EXPECT_EQ(screen_testing::attr_at(12, 27), 0x70) << "the name field is being edited";
    EXPECT_EQ(screen_testing::attr_at(13, 27), 3);
    // The banner without the key help; the month title stays.
    EXPECT_EQ(row_text(1, 21, 38), std::string(38, ' '));
    EXPECT_EQ(row_text(1, 2, 11), "August 1992");
  });
  keys({keys::Esc});
  // The keys queued above are read during this call, and the expectations inside act() run in it
  // too. ESC has to end the script, as it is what makes the list return.
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("adams", "555-0001", "12 Elm St")}));
  EXPECT_EQ(win_active(), loop.calendar_window);
  EXPECT_EQ(row_text(1, 22, 36), "ESC = Menu  ENTER = Notes  F1 = Help");
}

TEST_F(PhoneListTest, TypedEntriesAreStoredWithTheirLinesAndTheFormIsBlankAfterwards) {
  // The number typed has 21 characters, one more than a record holds, so its final 3 is missing
  // from the stored note.
  type_entry("Smith, John", "(555) 123-4567-890123", "1 Main Street");
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(looks_, (std::vector<Shown>{kBlank}));
  const std::vector<DbRecord> all = phone_index();
  ASSERT_EQ(all.size(), 1u);
  // A telephone of 22 characters keeps its first 20.
  const std::string note = padded("Smith, John", 30) + '\xFF' + padded("1 Main Street", 30) +
                           '\xFF' + padded("", 30) + '\xFF' + padded("", 30) + '\xFF' +
                           "(555) 123-4567-89012";
  // The name is stored twice, in a field of its own and as the first line of the note.
  EXPECT_EQ(all[0], (DbRecord{"", "", padded("Smith, John", 30), "P", note}));
  // Four lines of 30, a telephone of 20 and four separators: 120 + 20 + 4 = 144.
  EXPECT_EQ(note.size(), 144u);
}

TEST_F(PhoneListTest, ABlankFormIsStoredAndPagingToItShowsItBlank) {
  add("Brown", "555-2222");
  keys({keys::GreyPlus, keys::CtrlEnter});  // a blank entry, saved from any field
  // Goes to the first record of the index. The look then shows a blank form that stands for a
  // stored entry; the PgDn after it must reach Brown.
  keys({keys::CtrlHome});
  look();
  keys({keys::PgDn});
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  // The blank name sorts first.
  EXPECT_EQ(looks_, (std::vector<Shown>{kBlank, shown("Brown", "555-2222")}));
  EXPECT_EQ(entries(), (std::vector<std::string>{entry(""), entry("Brown", "555-2222")}));
}

TEST_F(PhoneListTest, PagingPastTheLastEntryAmongVariableHolidaysAddsAFreshEntry) {
  add("Adams", "555-0001");
  add_variable_holiday();
  // A copy taken before the list runs, to compare with the last record afterwards.
  const DbRecord holiday = phone_index().back();
  keys({keys::PgDn});
  look();
  keys({keys::PgDn});  // past the holiday too: the last record again
  look();
  keys({keys::CtrlEnd});
  look();
  // The form is blank because the index stands on the holiday. Saving must add a record here;
  // replacing the one under the index would lose the holiday, which the last check rules out.
  type_entry("Young", "555-7777");
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(looks_, (std::vector<Shown>{kBlank, kBlank, kBlank}));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{entry("Adams", "555-0001"), entry("Young", "555-7777")}));
  EXPECT_EQ(phone_index().back(), holiday);
}

TEST_F(PhoneListTest, PagingVisitsEntriesOfOneNameInTurnAndStopsAtTheEnds) {
  add("Baker", "555-0002");
  add("Baker", "555-0003");
  add("Adams", "555-0001");
  // This holiday sorts before the phone entries, unlike the variable one, so it is what PgUp meets
  // at the start of the list.
  add_record(records::holiday_record(records::fixed_holiday(7, 4, "Indepen-", "dence")));
  keys({keys::PgUp});  // stays on the first entry, though a holiday lies before it
  look();
  keys({keys::PgDn});
  look();
  keys({keys::PgDn});
  look();
  keys({keys::PgDn});  // after the last record: the last one stays
  look();
  keys({keys::CtrlHome});
  look();
  keys({keys::CtrlEnd});
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  const std::vector<Shown> expected = {shown("Adams", "555-0001"), shown("Baker", "555-0002"),
                                       shown("Baker", "555-0003"), shown("Baker", "555-0003"),
                                       shown("Adams", "555-0001"), shown("Baker", "555-0003")};
  // Checked with ASSERT because the next lines index looks_ directly and would read past its end
  // if a look were missing.
  ASSERT_EQ(looks_.size(), expected.size());
  // Two entries of one name come in the order they were added.
  EXPECT_EQ(looks_[1].telephone.substr(0, 8) + looks_[2].telephone.substr(0, 8),
            "555-0002555-0003");
  EXPECT_EQ(looks_, expected);
}

TEST_F(PhoneListTest, SavingAShownEntryReplacesItAndPagingGoesOnFromTheEntryAfterIt) {
  add("Adams", "555-0001");
  add("Baker", "555-0002");
  add("Clark", "555-0003");
  // PgDn goes from Adams to Baker, then four tabs pass from the name over the three address lines
  // to the telephone.
  keys({keys::PgDn, keys::Tab, keys::Tab, keys::Tab, keys::Tab});  // Baker's telephone field
  console.text("555-9999");
  // ENTER in the last field saves the entry and blanks the form, which the first look records.
  keys({keys::Enter});
  look();
  keys({keys::PgDn});  // the update left the index on Clark: PgDn passes it
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{entry("Adams", "555-0001"), entry("Baker", "555-9999"),
                                      entry("Clark", "555-0003")}));
  // Clark appears although PgDn moved on from it: no record follows, so the index falls back to
  // the last one, which is Clark again.
  EXPECT_EQ(looks_, (std::vector<Shown>{kBlank, shown("Clark", "555-0003")}));
}

TEST_F(PhoneListTest, AfterAnAddPagingGoesOnFromTheNewEntry) {
  add("Adams", "555-0001");
  add("Clark", "555-0003");
  keys({keys::GreyPlus});
  type_entry("Baker", "555-0002");
  // After an add the index stands on the new entry itself, so PgDn goes from Baker to Clark. After
  // an update it stands on the entry that follows.
  keys({keys::PgDn});
  look();
  // Back from Clark over Baker to Adams: the new entry took its place by name, not at the end.
  keys({keys::PgUp, keys::PgUp});
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("Clark", "555-0003"), shown("Adams", "555-0001")}));
}

TEST_F(PhoneListTest, GreyMinusOnABlankFormAsksNothingAndDeletesNothing) {
  add("Adams", "555-0001");
  add_variable_holiday();
  // After grey +, after a save, and on a position without a phone entry.
  keys({keys::GreyPlus, keys::GreyMinus});
  // The question would be written on row 14 from column 24, over the address field read here, so a
  // blank look also shows that nothing was asked.
  look();
  keys({keys::CtrlEnd, keys::GreyMinus});
  look();
  // Ctrl-ENTER stores the blank form as an entry. The grey minus that follows must not remove it,
  // although the index now has such a record.
  keys({keys::CtrlEnter, keys::GreyMinus});
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(looks_, (std::vector<Shown>{kBlank, kBlank, kBlank}));
  EXPECT_EQ(entries(), (std::vector<std::string>{entry(""), entry("Adams", "555-0001")}));
  // Adams, the holiday and the blank entry just saved.
  EXPECT_EQ(phone_index().size(), 3u);
}

TEST_F(PhoneListTest, GreyMinusAsksAboutTheEntryShownUntilYOrN) {
  add("Adams", "555-0001");
  add("Baker", "555-0002");
  keys({keys::PgDn, keys::GreyMinus});
  act([] {
    EXPECT_EQ(row_text(14, 24, 28), "Delete this entry? (Y or N) ");
    EXPECT_EQ(screen_testing::attr_at(13, 23), 0x70);
    EXPECT_EQ(screen_testing::attr_at(14, 24), 0x30);
  });
  console.text("xn");  // x asks again; n keeps it
  look();
  // ESC does not answer the question, which stays until the Y. If ESC counted as a no, Baker would
  // still be stored and the Y would land in the name field.
  keys({keys::PgDn, keys::GreyMinus, keys::Esc});
  console.text("Y");
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  // After the question the index goes to its first record, the entry of
  // Adams here (no holidays lie before it).
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("Adams", "555-0001"), shown("Adams", "555-0001")}));
  EXPECT_EQ(entries(), (std::vector<std::string>{entry("Adams", "555-0001")}));
}

TEST_F(PhoneListTest, SearchFindsANameTypedInOtherCaseOrTheNextOne) {
  add("Adams", "555-0001");
  add("McDonald", "555-0004");
  add("Zimmer", "555-0009");
  // Alt or Ctrl with S or F opens the same search; the four combinations are spread over this
  // test.
  keys({keys::alt('s')});
  act([] {
    EXPECT_EQ(row_text(13, 24, 25), "Please enter search name:");
    EXPECT_EQ(screen_testing::attr_at(13, 24), 0x30);
  });
  console.text("mcdonald").key(keys::Enter);
  look();
  keys({keys::ctrl('f')});
  // N falls between McDonald and Zimmer, so the search stops at Zimmer, the first name not before
  // it.
  console.text("N").key(keys::Enter);  // no "N...": the next name
  look();
  keys({keys::ctrl('s')});
  // No name follows "zz", so the index is left past the last entry and the form is blank. The PgUp
  // further down comes back from there to Zimmer.
  console.text("zz").key(keys::Enter);  // after the last entry
  look();
  keys({keys::PgUp, keys::alt('f'), keys::Esc});  // ESC: the same entry again
  look();
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("McDonald", "555-0004"), shown("Zimmer", "555-0009"),
                                        kBlank, shown("Zimmer", "555-0009")}));
}

TEST_F(PhoneListTest, ASaveThatFailsIsReportedAndTheTypedEntryStaysToBeSavedAgain) {
  const struct {
    const char* name;
    bool new_entry;  // typed on a blank form, else over the entry shown
    const char* message;
    std::vector<std::string> stored;
  } cases[] = {
      {"add",
       true,
       "Error adding the phone entry",
       {entry("Adams", "555-0001"), entry("Baker", "555-0002")}},
      {"update", false, "Error updating the phone entry", {entry("Baker", "555-0002")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases count on starting from an empty list; the deletion at the end of the loop
    // provides it for the second one.
    ASSERT_TRUE(entries().empty());
    add("Adams", "555-0001");
    db_shutdown();
    platform::FaultyFileSystem failing;
    db::set_file_system(&failing);
    if (c.new_entry) keys({keys::GreyPlus});
    // The fault is set from within the script, once the list is open and has shown its form. Set
    // before the call, it could strike while the list is still opening its database.
    act([&] { failing.fail_writes_after(0); });
    type_entry("Baker", "555-0002");
    std::string message;
    // The message is caught while its window is up and compared after the call. If the text is not
    // on the screen, message stays empty and the comparison fails.
    act([&] {
      const screen_testing::ScreenPos at = screen_testing::find_text(c.message);
      if (at.found()) message = row_text(at.row, at.col, static_cast<int>(strlen(c.message)));
    });
    keys({keys::Space});  // the error window's key
    look();
    act([&] { failing.clear_faults(); });
    // The save must be repeated in the same manner as the one that failed: a new entry is added
    // beside Adams, a changed one still replaces Adams. The stored lists of the two cases differ
    // in just this.
    keys({keys::CtrlEnter});  // saved again
    look();
    keys({keys::Esc});
    EXPECT_TRUE(phone_list(settings, loop.calendar_window));
    db_shutdown();
    // The engine holds a pointer to failing, which is destroyed at the end of this pass, so it has
    // to be taken back before then and before entries() opens the database again.
    db::set_file_system(nullptr);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(looks_, (std::vector<Shown>{shown("Baker", "555-0002"), kBlank}));
    EXPECT_EQ(entries(), c.stored);
    looks_.clear();
    // An empty list for the next case.
    Database* db = db_open("planifex");
    // The first record is deleted again and again until db_first finds none, so no position has to
    // be kept across a delete.
    DbIndex* index = db_index(db, "phone index");
    while (db_first(db, index) == 1) ASSERT_EQ(db_delete(db, index), 1);
    db_close(db);
  }
}

// Recording devices whose serial lines answer as a modem at once: the reset
// with OK, a dial command with CONNECT.
class AnsweringDevices final : public platform::Devices {
 public:
  platform::Opened<platform::ByteDevice> open_output(std::string_view target) override {
    return fake.open_output(target);
  }
  platform::Opened<platform::SerialLine> open_serial(const std::string& path) override {
    platform::Opened<platform::SerialLine> opened = fake.open_serial(path);
    // The answer is attached to the line just opened, the last in the fake's list, so a second
    // dial gets its own.
    fake.serials().back().respond = [](platform::testing::FakeSerialRecord& line) {
      // Everything written so far is kept in one string, so the newest command has to be cut out.
      // The search for the previous CR starts before the final one: in "ATZ\rATDT 5\r", 11
      // characters long, it starts at 9, finds the CR at 3 and leaves "ATDT 5\r". With no earlier
      // CR the whole string is the command. The size test keeps size - 2 from wrapping around.
      const std::string& sent = line.written;
      const std::size_t before =
          sent.size() < 2 ? std::string::npos : sent.rfind('\r', sent.size() - 2);
      const std::string command = sent.substr(before == std::string::npos ? 0 : before + 1);
      if (command == "ATZ\r") line.input += "\r\nOK\r\n";
      // The number follows the command, so just its beginning is compared. Hanging up with ATH
      // matches neither test and gets no answer.
      if (command.starts_with("ATD")) line.input += "\r\nCONNECT\r\n";
    };
    return opened;
  }
  platform::testing::FakeDevices fake;
};

TEST_F(PhoneListTest, DialingUsesTheWholeTypedNumberBeforeItIsSaved) {
  AnsweringDevices devices;
  platform::testing::FakeEnvironment environment;
  // Declared after devices and environment, so it is destroyed before them and they outlive its
  // use of them.
  platform::ScopedOs os;
  os.use(devices).use(environment);
  environment.set("PLANIFEX_COM2", "/dev/modem");
  keys({keys::Tab, keys::Tab, keys::Tab, keys::Tab});
  // These 22 characters fill the form's field and are two more than a record would keep, so the
  // full number in the dial command must come from the form.
  console.text("555-123-4567-890123456");
  keys({keys::alt('d')});
  // The dial's loops look for a key once for each byte the modem sends; the
  // key comes once the dial waits for it.
  console.idle(20).key(keys::Space);
  look();
  keys({keys::ctrl('d')});
  console.idle(20).key(keys::Space);
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  // Each dial opens a line of its own: one for Alt-D, one for Ctrl-D.
  ASSERT_EQ(devices.fake.serials().size(), 2u);
  const platform::testing::FakeSerialRecord& line = devices.fake.serials()[0];
  EXPECT_EQ(line.path, "/dev/modem");
  // The whole exchange in order: reset, dial, then hang up once the key has been pressed.
  EXPECT_EQ(line.written, "ATZ\rATDT 555-123-4567-890123456\rATH\r");
  EXPECT_TRUE(line.closed);
  // The form shows what was typed again; nothing was stored.
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("", "555-123-4567-890123456")}));
  EXPECT_EQ(devices.fake.serials()[1].written, line.written);
  EXPECT_TRUE(entries().empty());
}

TEST_F(PhoneListTest, AltPPrintsEveryEntryAndShowsTheFirstOneAgain) {
  platform::testing::FakeEnvironment environment;
  platform::ScopedOs os;
  os.use(environment);
  const std::filesystem::path printer = directory / "lpt1.prn";
  environment.set("PLANIFEX_LPT1", printer.string());
  settings.set_text(param::phone_printer_port, "LPT1");
  settings.set_text(param::phone_printer_name, "Epson");
  settings.set_text(param::phone_printer_margin, "2");
  add("Adams", "555-0001", "1 Elm St");
  add("Baker", "555-0002");
  add_variable_holiday();
  // The list is moved to Baker first, so that seeing Adams afterwards shows that printing ended
  // with a return to the first entry.
  keys({keys::PgDn, keys::alt('p')});
  look();
  // The key help is back on the title line while the list is still open, although the list blanked
  // it on opening.
  act([] { EXPECT_EQ(row_text(1, 22, 36), "ESC = Menu  ENTER = Notes  F1 = Help"); });
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  // The margin of 2 puts two blanks before each line of text but not before the empty ones, and
  // the holiday is left out. The final "E" is a separate literal because it is a hexadecimal digit
  // and would otherwise be read as part of the escape before it.
  EXPECT_EQ(platform::testing::file_text(printer),
            "  Adams\r\n  1 Elm St\r\n  555-0001\r\n\r\n"
            "  Baker\r\n  555-0002\r\n\r\n\x0C\x1B"
            "E");
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("Adams", "555-0001", "1 Elm St")}));
}

TEST_F(PhoneListTest, AltCRunsTheSetupWithTheListsDatabaseClosedAndReopensIt) {
  // The parameter record that the dialog writes back.
  Database* db = db_open("planifex");
  // The list opens without this record in the other tests, but accepting the setup writes it back,
  // so it must already be stored.
  ASSERT_EQ(db_add(db, db_index(db, "date & time"), records::parameter_record(settings)), 1);
  ASSERT_EQ(db_close(db), 1);
  settings.set_text(param::phone_printer_name, "HP Laserjet");
  // Starts as N so that the Y expected at the end can come only from accepting the setup with an
  // HP printer.
  settings.set_byte(param::laser_graphics, 'N');
  add("Adams", "555-0001");
  add("Baker", "555-0002");
  keys({keys::PgDn, keys::alt('c')});
  std::string title;
  act([&] { title = row_text(3); });
  keys({keys::Esc});  // changes nothing
  // Reopening the database puts the list on its first entry: Adams is shown although Baker was on
  // the form before Alt-C, even when the setup was left with ESC.
  look();
  keys({keys::alt('c'), keys::CtrlEnter});  // accepted as shown
  look();
  keys({keys::GreyPlus});
  // Adding an entry after two setups shows that the reopened database still takes writes.
  type_entry("Clark", "555-0003");
  keys({keys::Esc});
  EXPECT_TRUE(phone_list(settings, loop.calendar_window));
  EXPECT_NE(title.find("[ Printer/Modem Setup ]"), std::string::npos) << title;
  EXPECT_EQ(looks_, (std::vector<Shown>{shown("Adams", "555-0001"), shown("Adams", "555-0001")}));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{entry("Adams", "555-0001"), entry("Baker", "555-0002"),
                                      entry("Clark", "555-0003")}));
  db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  DbRecord record;
  ASSERT_EQ(db_find(db, index, records::parameter_key()), 2);
  ASSERT_EQ(db_read(db, index, record), 1);
  db_close(db);
  // Read from the stored record and not from settings, so this shows that the accepted setup
  // reached the database.
  EXPECT_EQ(records::parameter_block(record).byte(param::laser_graphics), 'Y');
}

}  // namespace
