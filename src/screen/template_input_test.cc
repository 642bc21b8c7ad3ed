// The one-line template inputs: typing, the "!" commands, Backspace over
// literal text, ENTER and ESC, refused templates, and the two prompts that
// use them (the date and the find phrase).
#include <gtest/gtest.h>

#include <string>

#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/form_testing.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using form_testing::FormTest;

constexpr const char* kDate = "'Enter New Date: '!C! ##'/'##'/'####";

class TemplateInputTest : public FormTest {};

TEST_F(TemplateInputTest, DatePromptStoresTheSlashesButNotThePrompt) {
  win_goto(1, 0);
  type("1a2251992");  // the letter is refused
  type("7");          // past the last position: ignored
  keys({keys::Enter});
  std::string buffer = "junk";
  ASSERT_EQ(win_input_template(buffer, kDate), 0);
  EXPECT_EQ(buffer, "12/25/1992");
  EXPECT_EQ(text_at(1, 0, 27), "Enter New Date: 12/25/1992 ");
}

TEST_F(TemplateInputTest, BackspaceTakesBackTheLiteralShownSinceTheLastCharacter) {
  win_goto(1, 0);
  type("12");
  std::string seen_before, seen_after;
  int cursor_before = -1, cursor_after = -1;
  keys({keys::F10, keys::Backspace, keys::F10, keys::Backspace, keys::Backspace, keys::F10});
  type("0");
  keys({keys::Enter});
  int looks = 0;
  // Watch the line at each F10 through the idle-free key reader: F10 is no
  // character, so the input ignores it.
  kbd_hotkey_set(keys::F10, [&](int) {
    if (looks == 0) {
      seen_before = text_at(1, 0, 20);
      cursor_before = cursor_col();
    } else if (looks == 1) {
      seen_after = text_at(1, 0, 20);
      cursor_after = cursor_col();
    } else {
      EXPECT_EQ(text_at(1, 0, 20), "Enter New Date:     ");
      EXPECT_EQ(cursor_col(), 16);
    }
    ++looks;
  });
  std::string buffer;
  ASSERT_EQ(win_input_template(buffer, kDate), 0);
  EXPECT_EQ(seen_before, "Enter New Date: 12/ ");
  EXPECT_EQ(cursor_before, 19);
  EXPECT_EQ(seen_after, "Enter New Date: 1   ");
  EXPECT_EQ(cursor_after, 17);
  EXPECT_EQ(buffer, "0");  // ENTER before the template is complete (R on)
  kbd_hotkey_set(keys::F10, nullptr);
}

TEST_F(TemplateInputTest, CommandsAndCases) {
  struct Row {
    const char* picture;
    std::string typed;
    int result;
    std::string buffer;
    std::string shown;
  };
  const Row rows[] = {
      {"!U!***", "abc", 0, "ABC", "ABC"},
      {"!L!***", "ABC", 0, "abc", "abc"},
      {"!M!*****", "aB cD", 0, "Ab Cd", "Ab Cd"},
      {"!U!**!U!**", "abcd", 0, "ABcd", "ABcd"},  // a second U turns it off
      {"!U!*!L!*", "ab", 0, "Ab", "Ab"},
      {"LLL!U!", "ABC", 0, "abc", "abc"},
      {"**!P!**", "abcd", 0, "abcd", "ab  "},
      {"'ab'!C!'cd'#", "1", 0, "cd1", "abcd1"},
      {"!C!#'-'#!C!'x'", "12", 0, "1-2", "1-2x"},
      {"###", "1 2", 0, "1 2", "1 2"},       // blanks are typed; nothing validates
      {"!R!###", "12\r3", 0, "123", "123"},  // ENTER waits for the last position
      {"!E!##",
       "\x1b"
       "12",
       0, "12", "12"},               // ESC refused
      {"##!E!", "\x1b", 1, "", ""},  // the setting at the cursor counts
      {"##", "1\x1b", 1, "1", "1"},
  };
  for (const Row& r : rows) {
    win_goto(0, 0);
    for (char c : r.typed) {
      if (c == '\r') {
        console.key(keys::Enter);
      } else if (c == '\x1b') {
        console.key(keys::Esc);
      } else {
        console.text(std::string(1, c));
      }
    }
    if (r.result == 0) console.key(keys::Enter);
    std::string buffer;
    EXPECT_EQ(win_read_template(buffer, r.picture), r.result) << r.picture;
    EXPECT_EQ(buffer, r.buffer) << r.picture;
    EXPECT_EQ(text_at(0, 0, static_cast<int>(r.shown.size())), r.shown) << r.picture;
    EXPECT_TRUE(console.script_empty()) << r.picture;
    console.clear_script();
    win_clear(0x07);
  }
}

TEST_F(TemplateInputTest, InvalidTemplatesGiveTwo) {
  for (const char* picture : {"##.##", "!C##", "!Z!#", "#$", "<ab", "'open"}) {
    std::string buffer = "keep";
    EXPECT_EQ(win_input_template(buffer, picture), 2) << picture;
    EXPECT_EQ(win_read_template(buffer, picture), 2) << picture;
    EXPECT_EQ(buffer, "keep");
  }
}

TEST_F(TemplateInputTest, FindPhrasePrompt) {
  win_goto(0, 1);
  type("Hello World");
  keys({keys::Enter});
  std::string phrase;
  ASSERT_EQ(win_read_template(phrase, std::string(38, '*')), 0);
  EXPECT_EQ(phrase, "Hello World");
  EXPECT_EQ(text_at(0, 0, 13), " Hello World ");
  keys({keys::Esc});
  EXPECT_EQ(win_read_template(phrase, std::string(38, '*')), 1);
}

TEST_F(TemplateInputTest, ReadsAtTheScreenCursorWithoutAWindow) {
  win_close();
  cur_goto(20, 5);
  type("ab");
  keys({keys::Enter});
  std::string buffer;
  ASSERT_EQ(win_input_template(buffer, "'>'!U!**"), 0);
  EXPECT_EQ(buffer, "AB");
  EXPECT_EQ(screen_testing::row_text(20, 5, 3), ">AB");
}

}  // namespace
