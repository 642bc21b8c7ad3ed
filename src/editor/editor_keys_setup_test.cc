// Tests of the "Set Editor Keys" screen on the scripted console.
#include "editor/editor_keys_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "calendar/calendar_testing.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"

namespace {

namespace keys = platform::keys;
using editor::kEditorKeysSetupTable;
using screen_testing::attr_at;
using screen_testing::row_text;

constexpr int kFirstLook = 0x00F0;  // keys no screen uses, bound to looks

// Keys and looks are queued first, then run() plays them through the screen. The save hook is
// replaced by one that counts its calls and copies the table as it stood at that moment;
// expand_names keeps its default.
class EditorKeysSetupTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    mouse_support(kMouseOn);
    table = editor_keys_default();
    hooks.save = [this]() -> records::Outcome<> {
      ++saves;
      saved = table;
      return records::kGoOn;
    };
  }
  // Queues a check between two keys. It binds the check to a code of its own (0xF0, 0xF1 and so
  // on) and puts that code in the script, so the check sees the screen as the keys before it left
  // it.
  void look(std::function<void()> check) {
    const int code = kFirstLook + looks_++;
    kbd_hotkey_set(code, [check](int) { check(); });
    console.key(static_cast<std::uint16_t>(code));
  }
  void press(std::initializer_list<int> codes) {
    for (int c : codes) console.key(static_cast<std::uint16_t>(c));
  }
  // The script has to end the screen itself, usually with ESC; an empty script afterwards shows
  // that no key was left unread.
  void run() {
    EXPECT_TRUE(editor::editor_keys_screen(table, hooks));
    EXPECT_TRUE(console.script_empty());
  }
  // The row of the list (1-15) that has the bar, 0 when none or several.
  static int bar_row() {
    int found = 0;
    for (int row = 1; row <= 15; ++row) {
      bool lit = true;
      // One cell without the bar's attribute is enough to reject the row, so a bar painted too
      // short is caught as well.
      for (int col = 15; col < 65; ++col) lit = lit && attr_at(5 + row, col) == 0x0F;
      if (lit) {
        if (found != 0) return 0;
        found = row;
      }
    }
    return found;
  }
  static std::string name_at(int row) {
    // Screen column 43 is inside column 28 of a window whose inside starts at 15; 22 cells reach
    // its last column, 64. A blank name gives an empty string, as npos + 1 is 0.
    std::string s = row_text(5 + row, 43, 22);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  EditorKeyTable table;
  std::optional<EditorKeyTable> saved;
  int saves = 0;
  editor::EditorKeysSetupHooks hooks;
  int looks_ = 0;
};

TEST(EditorKeysSetupTableTest, RowsNameTheirEntriesAtTheStoredOffsets) {
  // Written out in the screen's order to pin the stored layout, where entries are five bytes
  // apart. The two orders differ: Move block is shown before Copy block but lies after it, at 329
  // against 324.
  const std::size_t offsets[] = {274, 279, 259, 264, 269, 284, 304, 309,
                                 314, 319, 329, 324, 334, 339, 294};
  for (int i = 0; i < editor::kEditorKeysSetupRows; ++i) {
    SCOPED_TRACE(kEditorKeysSetupTable[i].label);
    EXPECT_EQ(editor_key_offset(kEditorKeysSetupTable[i].key), offsets[i]);
    // The key names start right after 27 columns of label, so a longer or shorter label would
    // break the layout.
    EXPECT_EQ(std::string(kEditorKeysSetupTable[i].label).size(), 27u);
  }
}

TEST_F(EditorKeysSetupTest, ShowsEveryCommandWithItsKeyAndTheBarOnTheFirst) {
  const auto before = screen_testing::screen_cells();
  look([] {
    // The title's 45 characters are centred in the window's 52 columns, which leaves 3 before it:
    // it starts at column 17, and column 14 is still border.
    EXPECT_EQ(row_text(4, 14, 52).substr(3, 45), " Set Editor Keys: ENTER = change, ESC = exit ");
    EXPECT_EQ(attr_at(4, 17), 14);
    EXPECT_EQ(attr_at(4, 14), 6);
    const char* names[] = {"Ctrl-Home", "Ctrl-End", "Alt-E", "Ctrl-F", "Ctrl-A",
                           "F2",        "F3",       "F4",    "F5",     "F6",
                           "F7",        "F8",       "F9",    "F10",    "Ctrl-Y"};
    for (int row = 1; row <= 15; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(row_text(5 + row, 15, 28), std::string(" ") + kEditorKeysSetupTable[row - 1].label);
      EXPECT_EQ(name_at(row), names[row - 1]);
    }
    // Inside row 16, below the last command, stays blank.
    EXPECT_EQ(row_text(21, 15, 50), std::string(50, ' '));
    EXPECT_EQ(bar_row(), 1);
    // Screen row 7 is list row 2, which must not have the bar.
    EXPECT_EQ(attr_at(7, 20), 0x30);
  });
  press({keys::Esc});
  run();
  EXPECT_EQ(saves, 0);
  // Closing the window has to bring back each cell that it covered.
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(EditorKeysSetupTest, UpAndDownMoveTheBarRoundTheList) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int row;
  };
  const int D = keys::Down, U = keys::Up;
  const std::vector<Case> cases = {
      {"down", {D}, 2},
      {"up from the first row goes to the last", {U}, 15},
      {"down from the last row goes to the first", {U, D}, 1},
      {"down through the list", {D, D, D, D, D, D, D, D, D, D, D, D, D, D}, 15},
      {"other keys do nothing", {D, keys::Left, keys::PgDn, 'x', keys::F4}, 2},
  };
  // Each case runs the screen afresh, so the bar starts on row 1 again: fourteen Downs end on row
  // 15.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k : c.keys) press({k});
    console.click(12, 20);  // mouse buttons do nothing either
    look([&] { EXPECT_EQ(bar_row(), c.row); });
    press({keys::Esc});
    run();
  }
}

TEST_F(EditorKeysSetupTest, EnterReadsANewKeyStoresItAndSaves) {
  press({keys::Down, keys::Enter});
  look([] {
    // The prompt's window spans columns 22-57, 36 cells; the text and one blank fill the 34
    // between its borders.
    EXPECT_EQ(row_text(3, 22, 36), "\xB3 Please press the new control key \xB3");
    EXPECT_EQ(attr_at(3, 23), 0x0F);
    EXPECT_EQ(attr_at(2, 22), 0x0E);
  });
  console.click(10, 10);  // a mouse button is no key
  press({platform::keys::ctrl('B')});
  look([] {
    EXPECT_EQ(name_at(2), "Ctrl-B");
    // The new name was printed without the bar, so this also checks that the whole row was lit
    // again.
    EXPECT_EQ(bar_row(), 2);
    EXPECT_EQ(row_text(3, 22, 36).find("Please"), std::string::npos);
  });
  // Any key may be taken, even one another command has.
  press({keys::Down, keys::Enter, keys::F4});
  look([] { EXPECT_EQ(name_at(3), "F4"); });
  press({keys::Esc});
  run();
  // One save for each of the two changes, not one at the end.
  EXPECT_EQ(saves, 2);
  // Ctrl-B is code 0x3002; comparing five characters takes in the terminator.
  EXPECT_EQ(std::string(table.entry(EditorKey::EndOfFile).data(), 5), std::string("3002\0", 5));
  EXPECT_EQ(editor_key_code(table, EditorKey::ExtendedChar), keys::F4);
  EXPECT_EQ(editor_key_code(table, EditorKey::FormatParagraph), keys::F4);
  ASSERT_TRUE(saved.has_value());
  // The copy was made inside the hook, so the table already held the change when it was saved.
  EXPECT_EQ(editor_key_code(*saved, EditorKey::ExtendedChar), keys::F4);
}

TEST_F(EditorKeysSetupTest, EnterAsTheNewKeyCancelsTheChange) {
  // The first ENTER opens the prompt, the second is the answer to it.
  press({keys::Enter, keys::Enter});
  look([] {
    EXPECT_EQ(name_at(1), "Ctrl-Home");
    EXPECT_EQ(bar_row(), 1);
  });
  press({keys::Esc});
  run();
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(table.entries, editor_keys_default().entries);
}

TEST_F(EditorKeysSetupTest, UnknownStoredCodesShowAsStars) {
  // No name belongs to this code, and the screen must still open and show the row.
  editor_key_set(table, EditorKey::DeleteLine, 0xABCD);
  look([] { EXPECT_EQ(name_at(15), "****"); });
  press({keys::Esc});
  run();
}

TEST_F(EditorKeysSetupTest, WithoutMemoryForTheNamesItSaysSoAndChangesNothing) {
  hooks.expand_names = [] { return std::optional<KeyNameTable>(); };
  const auto before = screen_testing::screen_cells();
  look([] {
    // The message starts with a line break, so it stands on inside row 1, screen row 6.
    EXPECT_EQ(row_text(6, 15, 37), "Insufficient memory for keycode table");
    EXPECT_EQ(row_text(7, 15, 27), std::string(27, ' '));
  });
  press({keys::Enter});  // any key closes the window
  run();
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(table.entries, editor_keys_default().entries);
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

// On a real database: the change is in the program's parameter block and in
// its stored record at once.
class EditorKeysSetupOnDatabaseTest : public calendar_testing::CalendarTest {};

TEST_F(EditorKeysSetupOnDatabaseTest, SavesTheNewKeyInTheParameterRecord) {
  console.text("y");  // the colour question of a new parameter record
  EXPECT_TRUE(parameters_load(settings, colour_question));
  ASSERT_TRUE(console.script_empty());
  // Two Downs reach row 3, Extended character table, which gets Alt-X.
  console.keys({keys::Down, keys::Down, keys::Enter, platform::keys::alt('X')});
  console.keys({keys::Up, keys::Enter, keys::Enter});  // a change given up
  console.key(keys::Esc);
  EXPECT_TRUE(editor_keys_setup(settings));
  EXPECT_TRUE(console.script_empty());
  // Alt-X has scan code 0x2D and no character, hence the zero low byte.
  EXPECT_EQ(settings.editor_key(static_cast<int>(EditorKey::ExtendedChar)), 0x2D00);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(settings.raw(param::editor_keys).data()), 5),
      std::string("2d00\0", 5));

  // What is stored reads back the same; the other keys kept their defaults.
  settings = parameters_defaults(false);
  // The settings were just reset to defaults, so the key can only come from the stored record. No
  // answer is queued, as the colour question belongs to a new record.
  EXPECT_TRUE(parameters_load(settings, colour_question));
  EXPECT_TRUE(console.script_empty());
  const auto stored = editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize>(
      settings.raw(param::editor_keys).data(), kEditorKeysSize));
  EXPECT_EQ(editor_key_code(stored, EditorKey::ExtendedChar), 0x2D00);
  // This is the row where the change was given up.
  EXPECT_EQ(editor_key_code(stored, EditorKey::EndOfFile), keys::CtrlEnd);
  EXPECT_EQ(editor_key_code(stored, EditorKey::BeginningOfFile), keys::CtrlHome);
}

}  // namespace
