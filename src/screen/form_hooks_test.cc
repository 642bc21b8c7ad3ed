// Forms with before and after functions, key functions, help categories,
// colours (colour and monochrome) and forms nested on one window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/video_memory.h"
#include "screen/form.h"
#include "screen/form_testing.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using form_testing::FormTest;

class FormHooksTest : public FormTest {};

TEST_F(FormHooksTest, HooksRunOnEnteringAndLeavingWithHelpKept) {
  win_help_category_set(7);
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b;
  std::vector<std::string> log;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0, {}, 18), 0);
  ASSERT_EQ(form_field_hooks(
                [&] {
                  log.push_back("before a " + std::to_string(win_help_category()));
                  win_help_category_set(99);  // given back after the hook
                },
                [&] { log.push_back("after a " + std::to_string(win_help_category())); }),
            0);
  ASSERT_EQ(form_field(1, 0, b, "**", 0, 0, {}, 19), 0);
  ASSERT_EQ(form_field_hooks([&] { log.push_back("before b"); }, {}), 0);
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        log.push_back("key " + std::to_string(win_help_category()));
        return {key, false};
      },
      nullptr);
  keys({keys::Tab, keys::ShiftTab, keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  const std::vector<std::string> expected = {
      "before a 18", "key 18", "after a 18", "before b", "key 19", "before a 18", "key 18",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(win_help_category(), 7);  // the category from before the form
}

// F1 is the help system's hot key; it sees the current field's category.
TEST_F(FormHooksTest, F1SeesTheCurrentFieldsCategory) {
  std::vector<int> seen;
  kbd_hotkey_set(keys::F1, [&](int) { seen.push_back(win_help_category()); });
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0, {}, 18), 0);
  ASSERT_EQ(form_field(1, 0, b, "**", 0, 0, {}, 19), 0);
  keys({keys::F1, keys::Tab, keys::F1, keys::Esc});
  EXPECT_EQ(form_read(), 1);
  EXPECT_EQ(seen, (std::vector<int>{18, 19}));
  kbd_hotkey_set(keys::F1, nullptr);
}

TEST_F(FormHooksTest, FieldWithoutHelpLeavesTheCategory) {
  win_help_category_set(12);
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0), 0);
  int seen = -1;
  form_key_hook(
      [&]() -> FormKey {
        seen = win_help_category();
        return {kbd_get(), false};
      },
      nullptr);
  keys({keys::Esc});
  EXPECT_EQ(form_read(), 1);
  EXPECT_EQ(seen, 12);
}

// A before function fills fields through the type-ahead, as the printer
// dialog's name pick does: the pushed keys come before anything typed.
TEST_F(FormHooksTest, BeforeFunctionPushesKeys) {
  ASSERT_EQ(form_begin(0x70, 0x07), 0);
  std::string port = "LPT1", name = "old name", setup = "old setup", lines = "66";
  ASSERT_EQ(form_field(0, 21, port, "****", 'U', 1), 0);
  ASSERT_EQ(form_field(1, 21, name, "***************", 0, 1), 0);
  int picks = 0;
  ASSERT_EQ(form_field_hooks(
                [&] {
                  ++picks;
                  for (char c : std::string("Epson          \r\n<15>                ")) {
                    kbd_push(static_cast<unsigned char>(c));
                  }
                },
                {}),
            0);
  ASSERT_EQ(form_field(2, 21, setup, "********************", 0, 1), 0);
  ASSERT_EQ(form_field(3, 21, lines, "**", 0, 1), 0);
  keys({keys::Tab});  // into the name field: the pick runs and fills two fields
  type("72");         // lands in the lines field
  keys({keys::CtrlEnter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(name, "Epson          ");
  EXPECT_EQ(setup, "<15>                ");
  EXPECT_EQ(lines, "72");
  EXPECT_EQ(port, "LPT1");
}

TEST_F(FormHooksTest, BeforeFunctionPushingEscEndsTheForm) {
  ASSERT_EQ(form_begin(0x70, 0x07), 0);
  std::string a = "keep", b;
  ASSERT_EQ(form_field(0, 0, a, "****", 0, 1), 0);
  ASSERT_EQ(form_field_hooks([] { kbd_push(keys::Esc); }, {}), 0);
  ASSERT_EQ(form_field(1, 0, b, "****", 0, 0), 0);
  EXPECT_EQ(form_read(), 1);
  EXPECT_EQ(a, "keep");
}

// The phone list's reader: command keys end the form as if accepted and
// are left at the last-key place; typed text reaches the buffers.
TEST_F(FormHooksTest, KeyFunctionEndsTheFormOnCommandKeys) {
  const std::vector<int> command_keys = {keys::PgDn, keys::PgUp, keys::GreyPlus, keys::alt('s'),
                                         keys::CtrlHome};
  for (int command : command_keys) {
    ASSERT_EQ(form_begin(3, 0x70), 0);
    std::string name = "Smith", tel;
    ASSERT_EQ(form_field(1, 7, name, std::string(30, '*'), 0, 1, {}, 10), 0);
    ASSERT_EQ(form_field(5, 7, tel, std::string(22, 'T'), 0, 1, {}, 10), 0);
    int last = 0;
    form_key_hook(
        [&]() -> FormKey {
          const int key = kbd_get();
          const bool ends = key == command;
          return {key, ends};
        },
        &last);
    keys({keys::End});
    type(" J");
    keys({keys::Tab});
    type("555-1234");
    console.key(static_cast<std::uint16_t>(command));
    ASSERT_EQ(form_read(), 0) << command;
    EXPECT_EQ(last, command);
    EXPECT_EQ(name, "Smith J" + std::string(23, ' '));
    EXPECT_EQ(tel, "555-1234" + std::string(14, ' '));
  }
}

TEST_F(FormHooksTest, KeyFunctionAcceptStillValidatesTheCurrentField) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "##", 0, 0), 0);
  int last = 0;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        return {key, key == keys::PgDn};
      },
      &last);
  type("1");
  keys({keys::PgDn});  // refused: "1 " is not complete
  type("2");
  keys({keys::PgDn});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(a, "12");
  EXPECT_EQ(last, keys::PgDn);
}

class FormColourTest : public FormTest {};

TEST_F(FormColourTest, CurrentFieldInTheActiveColour) {
  ASSERT_EQ(form_begin(0x30, 0x17), 0);
  std::string a, b;
  ASSERT_EQ(form_field(0, 0, a, "***", 0, 0), 0);
  ASSERT_EQ(form_field(1, 0, b, "***", 0, 0), 0);
  std::vector<std::string> attrs;
  form_key_hook(
      [&]() -> FormKey {
        attrs.push_back(std::to_string(attr_at(0, 0)) + "/" + std::to_string(attr_at(1, 2)));
        return {kbd_get(), false};
      },
      nullptr);
  keys({keys::Tab, keys::Esc});
  EXPECT_EQ(form_read(), 1);
  EXPECT_EQ(attrs, (std::vector<std::string>{"23/48", "48/23"}));
  EXPECT_EQ(attr_at(0, 0), 0x30);
  EXPECT_EQ(attr_at(1, 0), 0x30);
}

TEST_F(FormColourTest, MonochromeMapsActiveAndReversesIt) {
  platform::video_memory().set_mode(platform::kVideoModeMono);
  struct Row {
    int inactive, active;
  };
  const Row rows[] = {{0x30, 0x17}, {0x70, 0x07}, {0x07, 0x70}, {0x3E, 0x4F}};
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(r.inactive, r.active), 0);
    std::string a, b;
    ASSERT_EQ(form_field(0, 0, a, "***", 0, 0), 0);
    ASSERT_EQ(form_field(1, 0, b, "***", 0, 0), 0);
    const int active = win_mono_attr(r.active) & 0xFF;
    const int inactive = ((active & 0x07) << 4) | ((active >> 4) & 0x07);
    int seen_active = -1, seen_inactive = -1;
    form_key_hook(
        [&]() -> FormKey {
          seen_active = attr_at(0, 0);
          seen_inactive = attr_at(1, 0);
          return {kbd_get(), false};
        },
        nullptr);
    keys({keys::Esc});
    EXPECT_EQ(form_read(), 1);
    EXPECT_EQ(seen_active, active) << std::hex << r.active;
    EXPECT_EQ(seen_inactive, inactive) << std::hex << r.active;
    EXPECT_NE(seen_active, seen_inactive);
  }
  platform::video_memory().set_mode(platform::kVideoModeColour);
}

class FormNestingTest : public FormTest {};

// A form begun while another is being defined is current until it has been
// read; then fields go to the earlier one again.
TEST_F(FormNestingTest, LaterFormIsCurrentUntilRead) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string outer1, outer2, inner;
  ASSERT_EQ(form_field(0, 0, outer1, "***", 0, 0), 0);
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  ASSERT_EQ(form_field(3, 0, inner, "***", 0, 0), 0);
  type("in");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(inner, "in ");
  ASSERT_EQ(form_field(1, 0, outer2, "***", 0, 0), 0);
  type("abc");  // fills outer1 and moves to outer2
  type("de");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(outer1, "abc");
  EXPECT_EQ(outer2, "de ");
  EXPECT_EQ(form_read(), kWinErrNoForm);
}

// A before function that runs a whole form of its own on the same window.
TEST_F(FormNestingTest, HookReadsAFormOnTheSameWindow) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a, b, extra;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0), 0);
  ASSERT_EQ(form_field(1, 0, b, "**", 0, 0), 0);
  int inner_result = -1;
  ASSERT_EQ(form_field_hooks(
                [&] {
                  ASSERT_EQ(form_begin(0x07, 0x70), 0);
                  ASSERT_EQ(form_field(4, 0, extra, "***", 0, 0), 0);
                  inner_result = form_read();
                },
                {}),
            0);
  type("ab");   // fills a, moves to b: the inner form reads next
  type("xyz");  // the inner form's field
  keys({keys::Enter});
  type("cd");
  keys({keys::Enter});
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(inner_result, 0);
  EXPECT_EQ(extra, "xyz");
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "cd");
}

// Forms belong to their window: another window has no form.
TEST_F(FormNestingTest, FormsBelongToTheirWindow) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "**", 0, 0), 0);
  const int other = win_open(16, 0, 20, 40, kBorderSingle, 0x07, 0x07);
  ASSERT_NE(other, 0);
  EXPECT_EQ(form_field(0, 0, a, "**", 0, 0), kWinErrNoForm);
  EXPECT_EQ(form_read(), kWinErrNoForm);
  win_close();
  keys({keys::Esc});
  EXPECT_EQ(form_read(), 1);
}

}  // namespace
