// The forms of the program's dialogs, set up as those dialogs set them up:
// the holiday date with its validator, the alarm time and message, the
// printer port check, and the to-do characters over a long buffer.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios_keys.h"
#include "screen/form.h"
#include "screen/form_testing.h"
#include "screen/keyboard.h"

namespace {

namespace keys = platform::keys;
using form_testing::FormTest;

class FormDialogTest : public FormTest {};

// Month 1-12 and day within a month table with a 28-day February.
int date_valid(std::string_view text) {
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  if (month < 1 || month > 12 || day < 1 || day > lengths[month - 1]) return 1;
  return 0;
}

TEST_F(FormDialogTest, HolidayDateIsValidatedOnLeaving) {
  ASSERT_EQ(form_begin(7, 0x70), 0);
  std::string date = "old", name1 = "x", name2;
  ASSERT_EQ(form_field(0, 14, date, "##'/'##", 0, 0, date_valid), 0);
  ASSERT_EQ(form_field(1, 14, name1, "**********", 0, 0), 0);
  ASSERT_EQ(form_field(2, 14, name2, "**********", 0, 0), 0);
  EXPECT_EQ(date, "    ");
  EXPECT_EQ(name1, std::string(10, ' '));
  int col_after_refusal = -1;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        if (key == keys::F10) col_after_refusal = cursor_col();
        return {key, false};
      },
      nullptr);
  type("0229");  // fills the field; moving on is refused
  keys({keys::F10});
  type("1225");  // over the refused date from position 1
  type("Christmas");
  keys({keys::Enter, keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(col_after_refusal, 14);
  EXPECT_EQ(date, "1225");
  EXPECT_EQ(name1, "Christmas ");
  EXPECT_EQ(name2, std::string(10, ' '));
  EXPECT_EQ(text_at(0, 14, 5), "12/25");
}

TEST_F(FormDialogTest, AlarmTimeTypedPartlyKeepsTheCursorInTheTime) {
  ASSERT_EQ(form_begin(0x30, 0x17), 0);
  std::string time, message;
  ASSERT_EQ(form_field(1, 16, time, "<01>#':'<012345>#' '<apAP>'M'", 'U', 0, {}, 18), 0);
  ASSERT_EQ(form_field(2, 16, message, std::string(40, '*'), 0, 0, {}, 19), 0);
  int row_after = -1, col_after = -1;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        if (key == keys::F10) {
          row_after = cursor_row();
          col_after = cursor_col();
        }
        return {key, false};
      },
      nullptr);
  type("07");
  keys({keys::Enter, keys::F10});  // minutes missing: stays, on the minute tens
  type("15p");                     // completes the time and moves on
  type("Call home");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(row_after, 1);
  EXPECT_EQ(col_after, 19);
  EXPECT_EQ(time, "0715P");
  EXPECT_EQ(message, "Call home" + std::string(31, ' '));

  // An all-blank time is accepted as blanks.
  ASSERT_EQ(form_begin(0x30, 0x17), 0);
  ASSERT_EQ(form_field(1, 16, time, "<01>#':'<012345>#' '<apAP>'M'", 'U', 0, {}, 18), 0);
  ASSERT_EQ(form_field(2, 16, message, std::string(40, '*'), 0, 0, {}, 19), 0);
  keys({keys::Enter, keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(time, "     ");
}

TEST_F(FormDialogTest, PrinterPortCheckRefusesUnknownPorts) {
  ASSERT_EQ(form_begin(0x70, 0x07), 0);
  std::string port = "XYZ", name = "Epson";
  std::vector<std::string> checked;
  auto port_check = [&](std::string_view text) {
    checked.emplace_back(text);
    return (text == "LPT1" || text == "LPT2" || text == "PRN ") ? 0 : 1;
  };
  ASSERT_EQ(form_field(0, 21, port, "****", 'U', 1, port_check, 63), 0);
  ASSERT_EQ(form_field(1, 21, name, "***************", 0, 1, {}, 52), 0);
  keys({keys::Tab});  // "XYZ " refused
  type("lpt2");       // upper case; filling the field moves on
  keys({keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(port, "LPT2");
  EXPECT_EQ(checked, (std::vector<std::string>{"XYZ ", "LPT2"}));
}

TEST_F(FormDialogTest, ToDoCharactersCutToTheFieldEvenOnEsc) {
  ASSERT_EQ(form_begin(0x30, 15), 0);
  std::string nag = "** a very long nag string here";
  ASSERT_EQ(form_field(0, 0, nag, std::string(19, '?'), 0, 1), 0);
  EXPECT_EQ(nag, "** a very long nag ");
  keys({keys::Esc});
  EXPECT_EQ(form_read(), 1);
  EXPECT_EQ(nag, "** a very long nag ");
}

}  // namespace
