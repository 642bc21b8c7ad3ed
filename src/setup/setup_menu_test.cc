// The setup menu on the scripted console and real database files: its items
// with their descriptions and help, the nag string dialog, the editor keys,
// and every change in the stored parameter record.
#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/screen_testing.h"
#include "screen/window.h"
#include "setup/setup_testing.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::row_text;

// The menu window's inside starts at screen row 10, column 23; the
// description rows are 16 and 17.
constexpr int kInsideRow = 10;
constexpr int kInsideCol = 23;
constexpr int kDescriptionRow = 16;
// Screen columns 23 to 57, between the borders at 22 and 58.
constexpr int kInsideWidth = 35;

class SetupMenuTest : public setup_testing::SetupTest {
 protected:
  // Plays the keys and checks queued so far through the menu. It must come back with success, have
  // used up the script, and leave one window open and the cursor hidden. A test queues its whole
  // script first, because nothing in it happens before this call.
  void run() {
    EXPECT_TRUE(setup_menu(settings, loop));
    EXPECT_TRUE(console.script_empty());
    EXPECT_EQ(win_count(), 1);
    EXPECT_TRUE(cur_hidden());
  }
};

TEST_F(SetupMenuTest, ItemsShowTheirDescriptionsAndHelpUnderTheBar) {
  // Taken before the menu opens, to be compared at the end: the menu has to put back each cell it
  // covered.
  const auto before = screen_testing::screen_cells();
  look([] {
    EXPECT_NE(row_text(9, 22, 37).find("[ Planifex Setup ]"), std::string::npos);
    // With menu_fg 0 and menu_bg 3, the reversed colour is 3 + 0 = 0x03 and the menu colour 0 + 48
    // = 0x30.
    EXPECT_EQ(attr_at(9, 22), 0x03);  // the border: the menu colour reversed
    EXPECT_EQ(attr_at(kInsideRow, kInsideCol), 0x30);
    // "notes Printer" shows its letter in the hot-key colour.
    EXPECT_EQ(attr_at(kInsideRow + 1, kInsideCol + 19 + 6), 0x34);
  });
  for (const SetupMenuItem& item : setup_menu_items()) {
    // The check runs later, inside run(). The captured reference still holds then, because it
    // refers to an element of the menu's static array and not to a copy made by the loop.
    look([&item] {
      SCOPED_TRACE(std::string(item.text));
      const int row = kInsideRow + item.row;
      const int col = kInsideCol + item.col;
      EXPECT_EQ(row_text(row, col, static_cast<int>(item.text.size())), item.text);
      EXPECT_EQ(attr_at(row, col), 0x03);  // under the bar
      EXPECT_EQ(row_text(kDescriptionRow, kInsideCol, kInsideWidth),
                item.description.substr(0, kInsideWidth));
      // The second row is read one column short, as 69 - 35 leaves 34 characters for it.
      EXPECT_EQ(row_text(kDescriptionRow + 1, kInsideCol, kInsideWidth - 1),
                item.description.substr(kInsideWidth));
      EXPECT_EQ(attr_at(kDescriptionRow, kInsideCol), 0x4E);
      EXPECT_EQ(win_help_category(), item.help_category);
    });
    // Moves the bar on for the next check, so the items have to follow one another under the Right
    // key in table order. The press after "Quit" has no check behind it.
    console.key(keys::Right);
  }
  console.key(keys::Esc);
  run();
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(SetupMenuTest, TheItemsAndLettersOfTheMenu) {
  // A second copy of the table, written out so that a change to an item has to be made here as
  // well.
  const struct {
    int row, col;
    const char* text;
    char letter;
    int help;
  } expected[] = {
      {1, 4, "Nag string", 'N', 25},    {1, 19, "notes Printer", 'P', 58},
      {2, 4, "caL printer", 'L', 58},   {2, 19, "pHone setup", 'H', 59},
      {3, 4, "Screen colors", 'S', 60}, {3, 19, "Editor setup", 'E', 61},
      {4, 4, "Quit", 'Q', 62},
  };
  const auto items = setup_menu_items();
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].row, expected[i].row);
    EXPECT_EQ(items[i].col, expected[i].col);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].letter, expected[i].letter);
    EXPECT_EQ(items[i].help_category, expected[i].help);
    EXPECT_EQ(items[i].description.size(), 69u);
  }
}

TEST_F(SetupMenuTest, ALongNagStringIsCutTo19AndWrittenBackEvenOnEsc) {
  // 30 characters, saved before the menu runs, so that the stored text is long too and the 19
  // characters found afterwards can only come from the dialog.
  settings.set_fixed(param::nag_string, "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_TRUE(parameters_save(settings));
  console.text("N");
  look([] {
    // 21 columns from column 30: the field's 19 and a border column on either side.
    EXPECT_NE(row_text(11, 30, 21).find("[ Enter String ]"), std::string::npos);
    EXPECT_EQ(row_text(12, 31, 19), "abcdefghijklmnopqrs");
    EXPECT_EQ(attr_at(12, 31), 15);  // the field being edited
  });
  console.key(keys::Esc).text("Q");
  run();
  EXPECT_EQ(settings.text(param::nag_string), "abcdefghijklmnopqrs");
  const ParameterRecord stored = stored_parameters();
  EXPECT_EQ(stored.text(param::nag_string), "abcdefghijklmnopqrs");
  EXPECT_EQ(parameters_nag_string(stored), "abcdefghijklmnopqrs");
}

TEST_F(SetupMenuTest, ANewNagStringIsStored) {
  // Ctrl-U blanks the field from the cursor on.
  console.text("N").key(platform::keys::ctrl('u')).text("TODO:").key(keys::Enter).text("Q");
  run();
  const ParameterRecord stored = stored_parameters();
  // The record keeps the field's full width, 5 characters and 14 blanks; parameters_nag_string
  // gives the text without that padding.
  EXPECT_EQ(stored.text(param::nag_string), "TODO:" + std::string(14, ' '));
  EXPECT_EQ(parameters_nag_string(stored), "TODO:");
  EXPECT_EQ(parameters_nag_string(settings), "TODO:");
}

TEST_F(SetupMenuTest, EditorSetupChangesAKeyInTheStoredRecord) {
  console.text("E");
  look([] {
    EXPECT_TRUE(screen_testing::screen_contains(" Set Editor Keys: ENTER = change, ESC = exit "));
  });
  // The first row, "Beginning of file", gets F11.
  console.key(keys::Enter).key(keys::F11).key(keys::Esc).text("Q");
  run();
  const ParameterRecord stored = stored_parameters();
  // The key's entry takes five bytes, four characters and a closing zero, at 274 to 278 of the
  // record.
  const auto entry = stored.bytes().subspan(274, 5);
  EXPECT_EQ(std::string(entry.begin(), entry.begin() + 4), "8500");
  EXPECT_EQ(entry[4], 0);
}

TEST_F(SetupMenuTest, ThePrinterItemsStoreWhatTheirDialogsSet) {
  const struct {
    char letter;
    const char* title;
    const ParameterField* field;
    char typed;
  } cases[] = {
      {'P', "[ Notes Printer Setup ]", &param::notes_printer_graphics, 'y'},
      {'L', "[ Calendar Printer Setup ]", &param::calendar_printer_graphics, 'y'},
      {'H', "[ Printer/Modem Setup ]", &param::dial_mode, 'p'},
  };
  // The cases share one record and one database, so each menu run starts with what the earlier
  // ones stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The last field ("Handles Graphics", "Pulse/Tone") is one Shift-Tab away.
    console.text(std::string(1, c.letter)).key(keys::ShiftTab);
    // The check holds c by reference, so run() has to be called within the same turn of the loop.
    look([&c] { EXPECT_TRUE(screen_testing::screen_contains(c.title)); });
    console.text(std::string(1, c.typed)).key(keys::CtrlEnter);
    look([] { EXPECT_TRUE(screen_testing::screen_contains("[ Planifex Setup ]")); });
    console.text("Q");
    run();
    // The letter is typed small and stored as a capital: 'y' - 'a' + 'A' is 'Y'.
    const char upper = static_cast<char>(c.typed - 'a' + 'A');
    EXPECT_EQ(settings.byte(*c.field), upper);
    EXPECT_EQ(stored_parameters().byte(*c.field), upper);
  }
  // The notes and calendar dialogs set laser_graphics too.
  EXPECT_EQ(stored_parameters().byte(param::laser_graphics), 'Y');
}

TEST_F(SetupMenuTest, EscInThePhoneSetupWritesNothingAndClosesItsWindow) {
  // The same keys as the phone case above, but with ESC in place of Ctrl-Enter, so the typed "p"
  // must be dropped.
  console.text("H").key(keys::ShiftTab).text("p").key(keys::Esc).text("Q");
  run();
  EXPECT_EQ(settings.byte(param::dial_mode), 'T');
  EXPECT_EQ(stored_parameters().byte(param::dial_mode), 'T');
}

TEST_F(SetupMenuTest, EscAndQuitLeaveWithoutWriting) {
  // Changed in memory only: if either way out saved the record, this date would replace the blanks
  // in the stored one.
  settings.set_fixed(param::last_note_date, "20260101");
  console.key(keys::Esc);
  run();
  // The small letter picks "Quit" just as the capital does.
  console.text("q");
  run();
  EXPECT_EQ(stored_parameters().text(param::last_note_date), std::string(8, ' '));
}

}  // namespace
