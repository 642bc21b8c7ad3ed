// Entry forms through the scripted console: defining fields, typing with the
// classes, lists and case conversions, validation with the cursor on the
// error, accepting and ESC.
#include "screen/form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "screen/form_testing.h"
#include "screen/keyboard.h"
#include "screen/template.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using form_testing::FormTest;

// Checks entry forms by scripting whole sessions. A test begins a form, defines fields bound to
// local strings, queues its keys, and only then calls form_read, which works through the queue
// until the form is accepted (0) or left with ESC (1). What happened is then read from the bound
// strings, from the window's cells and from the key reported as last. To look at a moment inside
// form_read, a test installs a key hook that notes the cursor before it hands on a chosen key.
class FormDefineTest : public FormTest {};

TEST_F(FormDefineTest, RefusalsDefineNothing) {
  std::string buffer = "abc";
  EXPECT_EQ(form_field(0, 0, buffer, "***", 0, 1), kWinErrNoForm);
  EXPECT_EQ(form_field_hooks({}, {}), kWinErrNoForm);
  EXPECT_EQ(form_key_hook({}, nullptr), kWinErrNoForm);
  EXPECT_EQ(form_read(), kWinErrNoForm);

  // The calls above need a state without a form, so they come before this one. From here on the
  // same calls get past that check and fail for reasons of their own.
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  EXPECT_EQ(form_field_hooks({}, {}), kWinErrNoForm);  // no field to attach to
  struct Row {
    int row, col;
    const char* picture;
    int result;
  };
  // The limits come from the fixture's window: screen rows 4-14 and columns 9-71 less a border
  // cell on each side leave 9 rows and 61 columns, so row 9 and column 61 are the first ones
  // outside.
  const Row rows[] = {
      {0, 0, "##x", kWinErrBadTemplate},     {0, 0, "<01", kWinErrBadTemplate},
      {0, 0, "#.#.", kWinErrBadTemplate},    {0, 0, "!C!#", kWinErrBadTemplate},
      {0, 0, "'label'", kWinErrBadTemplate},  // no input position
      {9, 0, "#", kWinErrOutside},            // the inside has rows 0-8
      {0, 61, "#", kWinErrOutside},           // the inside has columns 0-60
      {-1, 0, "#", kWinErrOutside},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(form_field(r.row, r.col, buffer, r.picture, 0, 1), r.result) << r.picture;
    // Mode 1 would cut or pad the string to the field's length, so an untouched "abc" shows that
    // the refusal came before the buffer was changed.
    EXPECT_EQ(buffer, "abc") << r.picture;
  }
  // Had one of the refused fields been kept, form_read would have a field to edit instead of
  // reporting that there is none.
  EXPECT_EQ(form_read(), kWinErrNoFields);
  // A field may run past the right edge: it is shown as far as the window
  // goes and still takes every position.
  EXPECT_EQ(form_field(0, 57, buffer, "'ab'##########", 0, 0), 0);
  // The literal takes columns 57-58, so only the first two input positions, at 59 and 60, lie
  // inside the window. All ten digits must still be stored.
  console.text("0123456789").key(platform::keys::CtrlEnter);
  EXPECT_EQ(form_read(), 0);
  EXPECT_EQ(buffer, "0123456789");
}

TEST_F(FormDefineTest, NoActiveWindow) {
  win_close();
  // With the fixture's window closed, the missing window is reported ahead of the missing form,
  // unlike the kWinErrNoForm results with a window open.
  EXPECT_EQ(form_begin(0x07, 0x70), kWinErrNoWindow);
  EXPECT_EQ(form_read(), kWinErrNoWindow);
}

TEST_F(FormDefineTest, ModesSetTheBufferToTheFieldLength) {
  struct Row {
    std::string before;
    int mode;
    std::string after;
  };
  // Mode 0 starts from blanks whatever the string held; mode 1 keeps the text, padded or cut to
  // the five input positions.
  const Row rows[] = {
      {"abc", 0, "     "},      {"", 0, "     "}, {"abc", 1, "abc  "},
      {"abcdefgh", 1, "abcde"}, {"", 1, "     "},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string buffer = r.before;
    ASSERT_EQ(form_field(0, 0, buffer, "*****", 0, r.mode), 0);
    EXPECT_EQ(buffer, r.after) << r.before << " mode " << r.mode;
    keys({keys::Esc});
    EXPECT_EQ(form_read(), 1);
    EXPECT_EQ(buffer, r.after) << "ESC keeps the cut buffer";
  }
}

TEST_F(FormDefineTest, FieldIsShownAtOnceInTheInactiveColour) {
  ASSERT_EQ(form_begin(0x1E, 0x70), 0);
  std::string date = "1225";
  std::string secret = "pw";
  // There is no form_read in this test, so what the checks find on the screen was drawn by
  // form_field itself.
  ASSERT_EQ(form_field(2, 3, date, "##'/'##", 0, 1), 0);
  ASSERT_EQ(form_field(3, 3, secret, "PP.**", 0, 1), 0);
  EXPECT_EQ(text_at(2, 3, 6), "12/25 ");
  // The stored "pw" falls on the two P positions and shows as blanks, the point is drawn by the
  // template, and the last two positions are blank padding.
  EXPECT_EQ(text_at(3, 3, 6), "  .   ");
  EXPECT_EQ(attr_at(2, 3), 0x1E);
  EXPECT_EQ(attr_at(2, 7), 0x1E);
  EXPECT_EQ(attr_at(2, 8), 0x07);  // past the field
  std::string conv = "abc";
  ASSERT_EQ(form_field(4, 0, conv, "***", 'P', 1), 0);
  EXPECT_EQ(text_at(4, 0, 3), "   ");
}

// Types `typed` into a one-field form and accepts it with Ctrl-Enter.
struct TypingCase {
  const char* picture;
  char conversion;
  std::string typed;
  // The buffer holds input positions only, while the screen also has literals and points and
  // blanks out hidden positions: "##.##" stores "1234" and shows "12.34".
  std::string stored;
  std::string shown;
};

class FormTypingTest : public FormTest {};

TEST_F(FormTypingTest, ClassesListsAndCases) {
  // A refused character uses up no position: with "###", typing "1a23" puts 1 in the first, drops
  // a at the second, and 2 and 3 fill the rest. Positions never reached stay blank, hence the
  // trailing blank of "Ab C ". The strings with \x01 are split because a following b would be read
  // as another digit of the hex escape.
  const TypingCase cases[] = {
      {"###", 0, "1a23", "123", "123"},
      {"***", 'U', "abc", "ABC", "ABC"},
      {"***", 'L', "AbC", "abc", "abc"},
      {"UUU", 0, "ab1c", "ABC", "ABC"},
      {"LLL", 'U', "abc", "ABC", "ABC"},  // upper case wins over the lower class
      {"UUU", 'M', "abc", "Abc", "Abc"},  // mixed wins over the class
      {"***********", 'M', "jOHN o'nEIL", "John O'neil", "John O'neil"},
      {"*********", 'M', "a-b.c/d_e", "A-B.C/D_E", "A-B.C/D_E"},
      {"MMMMM", 0, "a-b c", "Ab C ", "Ab C "},  // the class refuses the dash
      {"<abc><abc>", 0, "xbda", "ba", "ba"},
      {"[xyz]*", 0, "xq!", "q!", "q!"},
      {"PPP", 0, "a1-b", "a1b", "   "},
      {"***", 'P', "a-b", "a-b", "   "},
      {"YY", 0, "qyN", "yN", "yN"},
      {"HHH", 0, "fgA9", "fA9", "fA9"},
      {"TTTT", 0, "(1)a-", "(1)-", "(1)-"},
      {"##.##", 0, "1234", "1234", "12.34"},
      {"F*", 0, "*a?", "a?", "a?"},
      {"**", 0,
       "a\x01"
       "b",
       "ab", "ab"},
      {"??", 0,
       "\x01"
       "b",
       "\x01"
       "b",
       "\x01"
       "b"},
      {"<apAP>", 'U', "p", "P", "P"},
      {"<YyNn>", 'U', "xy", "Y", "Y"},
      {"<pPtT>", 'U', "t", "T", "T"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.picture);
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string buffer;
    ASSERT_EQ(form_field(0, 0, buffer, c.picture, c.conversion, 0), 0);
    type(c.typed);
    keys({keys::CtrlEnter});
    ASSERT_EQ(form_read(), 0) << c.picture;
    EXPECT_EQ(buffer, c.stored) << c.picture << " typed " << c.typed;
    EXPECT_EQ(text_at(0, 0, static_cast<int>(c.shown.size())), c.shown) << c.picture;
  }
}

TEST_F(FormTypingTest, InsertModeShiftsTheRestRight) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string buffer = "abcd";
  ASSERT_EQ(form_field(0, 0, buffer, "****", 0, 1), 0);
  // Ins is a toggle: X and Y go in ahead of the b, and the second Ins returns to overwriting
  // before Z is typed.
  keys({keys::Right, keys::Ins});
  type("XY");
  keys({keys::Ins});
  type("Z");
  keys({keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(buffer, "aXYZ");  // "aXYbcd" cut to four, then Z overwrites the b
}

TEST_F(FormTypingTest, FilledFieldMovesOnAndTheLastStaysPut) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b;
  ASSERT_EQ(form_field(0, 0, a, "##", 0, 0), 0);
  ASSERT_EQ(form_field(1, 0, b, "##", 0, 0), 0);
  type("12345");  // 1 2 into a, 3 4 into b, 5 overwrites b's last position
  keys({keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(a, "12");
  EXPECT_EQ(b, "35");
}

// The alarm time: the hour tens refuse 2, the last position takes p as P.
TEST_F(FormTypingTest, AlarmTimeTemplate) {
  struct Row {
    std::string typed;
    std::string stored;
    std::string shown;
  };
  // In the first row the list <01> drops the 2, then 1, 0, 3 and 0 fill the digits and p is stored
  // as P. The colon, the blank and the M come from the template and are not stored.
  const Row rows[] = {
      {"21030p", "1030P", "10:30 PM"},
      {"0715a", "0715A", "07:15 AM"},
      {"0760x9a", "0709A", "07:09 AM"},  // 6 refused as minute tens, x as the letter
  };
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(0x30, 0x17), 0);
    std::string time;
    ASSERT_EQ(form_field(1, 16, time, "<01>#':'<012345>#' '<apAP>'M'", 'U', 0), 0);
    EXPECT_EQ(text_at(1, 16, 8), "  :    M");
    type(r.typed);
    keys({keys::CtrlEnter});
    ASSERT_EQ(form_read(), 0) << r.typed;
    EXPECT_EQ(time, r.stored);
    EXPECT_EQ(text_at(1, 16, 8), r.shown);
  }
}

class FormValidationTest : public FormTest {};

// Each case types into a field, presses Ctrl-Enter, and checks that the
// form is refused with the cursor on the error, or accepted.
TEST_F(FormValidationTest, FailuresPutTheCursorOnTheError) {
  struct Row {
    const char* picture;
    std::string initial;
    std::optional<int> validator_result;  // nothing: no validator
    int error_pos;                        // 0: accepted; else the 1-based position
  };
  const std::optional<int> none;
  // A validator result of 0 accepts, and one within the field is the position of the error.
  // Results outside it, such as 99 or -4 for four positions, put the cursor on the first.
  const Row rows[] = {
      {"##", "1 ", none, 2},
      {"##", " 1", none, 1},
      {"##", "  ", none, 0},  // all blank passes
      {"##", "  ", 3, 0},     // and the validator is not asked
      {"<01>#':'<012345>#' '<apAP>'M'", "10   ", none, 3},
      {"<01>#':'<012345>#' '<apAP>'M'", "1030P", none, 0},
      {"##'/'##", "1332", 3, 3},
      {"##'/'##", "1332", 99, 1},
      {"##'/'##", "1332", -4, 1},
      {"##'/'##", "1231", 0, 0},
      {"##'/'##", "12x1", 0, 3},  // the class check comes before the validator
      {"UUU", "A B", none, 0},    // blanks belong to the class
      {"<ab><ab>", "a ", none, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.picture) + " '" + r.initial + "'");
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string buffer = r.initial;
    std::vector<std::string> seen;
    FormValidator validator;
    if (r.validator_result) {
      // The recorded text shows both whether the validator ran and what it was given: the bare
      // input characters, "1332" and not "13/32".
      validator = [&seen, &r](std::string_view text) {
        seen.emplace_back(text);
        return *r.validator_result;
      };
    }
    ASSERT_EQ(form_field(2, 5, buffer, r.picture, 0, 1, validator), 0);
    int cursor_after_refusal = -1;
    keys({keys::End, keys::CtrlEnter});
    form_key_hook(
        [&]() -> FormKey {
          const int key = kbd_get();
          // The form asks for Esc only after it has dealt with Ctrl-Enter, so the cursor now
          // stands where the refusal left it.
          if (key == keys::Esc) cursor_after_refusal = cursor_col();
          return {key, false};
        },
        nullptr);
    // A refused form goes on asking for keys, so these rows need an Esc to end form_read.
    if (r.error_pos != 0) keys({keys::Esc});
    const int result = form_read();
    if (r.error_pos == 0) {
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_EQ(result, 1);
      auto t = screen::PictureTemplate::parse(r.picture, screen::PictureTemplate::Use::Field);
      // Positions count inputs but the cursor moves over literals too: in "##'/'##" position 3 is
      // at offset 3, giving column 5 + 3 = 8.
      EXPECT_EQ(cursor_after_refusal, 5 + t->input(r.error_pos - 1).column);
    }
    const bool asked = r.validator_result && r.initial != "  " && r.initial != "12x1";
    EXPECT_EQ(seen, asked ? std::vector<std::string>{r.initial} : std::vector<std::string>{});
  }
}

TEST_F(FormValidationTest, TypedBlankFailsUntilReplaced) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "##", 0, 0), 0);
  int refusals = 0;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        // F10 only marks the moment after the refusal. Adding 100 for a wrong column means that a
        // total of 1 proves one look with the cursor on the blank.
        if (key == keys::F10) refusals += cursor_col() == 0 ? 1 : 100;
        return {key, false};
      },
      nullptr);
  type(" 5");  // the blank is typed
  keys({keys::CtrlEnter, keys::F10});
  type("1");  // replaces it
  keys({keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(a, "15");
}

TEST_F(FormValidationTest, LeavingAnInvalidFieldKeepsTheCursorInIt) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b;
  int after_runs = 0;
  ASSERT_EQ(form_field(0, 0, a, "##", 0, 0), 0);
  // Hooks attach to the field defined last, so this call must stand between the two definitions to
  // belong to a.
  ASSERT_EQ(form_field_hooks({}, [&] { ++after_runs; }), 0);
  ASSERT_EQ(form_field(1, 0, b, "##", 0, 0), 0);
  type("1");
  keys({keys::Tab});  // refused: "1 " fails at position 2
  int row_after_tab = -1, col_after_tab = -1;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        // The low byte of a key code is its character. When x is fetched, the Tab before it has
        // already been refused.
        if ((key & 0xFF) == 'x') {
          row_after_tab = cursor_row();
          col_after_tab = cursor_col();
        }
        return {key, false};
      },
      nullptr);
  type("x2");  // x is refused by the class; 2 completes the field and moves on
  type("34");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(row_after_tab, 0);
  EXPECT_EQ(col_after_tab, 1);
  // The refused Tab must not run the hook; the single run comes when 2 completes the field.
  EXPECT_EQ(after_runs, 1);
  EXPECT_EQ(a, "12");
  EXPECT_EQ(b, "34");
}

class FormEndTest : public FormTest {};

TEST_F(FormEndTest, EscRestoresEveryBufferAndShowsIt) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a = "abc", b = "defgh";
  int last = 0;
  ASSERT_EQ(form_field(0, 0, a, "****", 0, 1), 0);
  ASSERT_EQ(form_field(1, 0, b, "****", 0, 1), 0);
  // An empty hook leaves key reading as it is; the call is made for the pointer, which receives
  // the key that ended the form.
  ASSERT_EQ(form_key_hook({}, &last), 0);
  type("xyzw");
  type("12");
  keys({0x1519});  // Ctrl-Y
  keys({keys::Esc});
  EXPECT_EQ(form_read(), 1);
  // ESC goes back to the buffer as form_field left it, padded to four, and not to the string from
  // before the definition.
  EXPECT_EQ(a, "abc ");
  EXPECT_EQ(b, "defg");  // cut when defined, not given back
  EXPECT_EQ(last, keys::Esc);
  EXPECT_EQ(text_at(0, 0, 4), "abc ");
  EXPECT_EQ(text_at(1, 0, 4), "defg");
  EXPECT_EQ(attr_at(0, 0), 0x07);
  EXPECT_EQ(attr_at(1, 0), 0x07);
}

TEST_F(FormEndTest, EscIgnoredWhileTheKitRefusesIt) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0), 0);
  const int previous = kbd_esc_allowed(0);
  keys({keys::Esc});
  type("ok");
  keys({keys::Enter});
  // EXPECT and not ASSERT, because a failed ASSERT would leave the test before the ESC setting is
  // put back.
  EXPECT_EQ(form_read(), 0);
  kbd_esc_allowed(previous);
  EXPECT_EQ(a, "ok");
}

TEST_F(FormEndTest, CtrlEnterOnTheFirstFieldSkipsTheOthersValidation) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b = "1x", c = "9";
  int last = 0;
  int validator_calls = 0;
  ASSERT_EQ(form_field(0, 0, a, "***", 0, 0), 0);
  ASSERT_EQ(form_field(1, 0, b, "##", 0, 1), 0);
  // The returned count is never 0, so a call would refuse the field as well as show up in the
  // counter.
  ASSERT_EQ(form_field(2, 0, c, "##", 0, 1, [&](std::string_view) { return ++validator_calls; }),
            0);
  ASSERT_EQ(form_key_hook({}, &last), 0);
  type("hi");
  keys({keys::CtrlEnter});
  // Both other fields would fail if checked, b for its x and c for the blank after 9, so
  // acceptance shows that only the current field was validated.
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(a, "hi ");
  EXPECT_EQ(b, "1x");
  EXPECT_EQ(c, "9 ");
  EXPECT_EQ(validator_calls, 0);
  EXPECT_EQ(last, keys::CtrlEnter);
}

TEST_F(FormEndTest, EnterMovesOnAndAcceptsOnTheLastField) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b;
  int last = 0;
  ASSERT_EQ(form_field(0, 0, a, "***", 0, 0), 0);
  ASSERT_EQ(form_field(1, 0, b, "***", 0, 0), 0);
  ASSERT_EQ(form_key_hook({}, &last), 0);
  type("a");
  // The class * takes blanks, so a partly filled field may be left; in a "##" field the same step
  // would be refused.
  keys({keys::Enter});
  type("b");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(a, "a  ");
  EXPECT_EQ(b, "b  ");
  EXPECT_EQ(last, keys::Enter);
  EXPECT_EQ(attr_at(1, 0), 0x07);  // shown inactive once accepted
}

}  // namespace
