// Dialing against a pseudo-terminal pair whose other end the test plays as a
// Hayes modem: the commands the modem receives (with '~' where the dialer
// paused), what the windows show, and the line given back as it was.
#include "phone/phone_dial.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "phone/hayes_modem_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "platform/signals.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using phone_testing::ModemAnswers;
using phone_testing::PauseMarkingClock;
using phone_testing::PtyModem;
using phone_testing::WaitingConsole;
using screen_testing::row_text;

TEST(DialCommandTest, ModeLetterNumberAndReturnWithoutOuterBlanks) {
  EXPECT_EQ(dial_command('P', "555-1234"), "ATDP 555-1234\r");
  // Blanks go from the ends of the whole command, not from inside it.
  EXPECT_EQ(dial_command('T', "  555-1234            "), "ATDT   555-1234\r");
  EXPECT_EQ(dial_command('T', std::string(22, ' ')), "ATDT\r");
  EXPECT_EQ(dial_command('T', ""), "ATDT\r");
  EXPECT_EQ(dial_no_modem_text(0x3E8), "There appears to be no modem at 3e8");
}

class DialTest : public screen_testing::KitTest {
 protected:
  explicit DialTest(ModemAnswers answers = {}) : modem_(std::move(answers)), clock_(modem_) {}

  void SetUp() override {
    KitTest::SetUp();
    platform::attach_console(keys_);
    platform::attach_clock(clock_);
    keys_.install();
    environment_.set("PLANIFEX_COM2", modem_.device());
    os_.use(environment_);
  }
  void TearDown() override {
    EXPECT_TRUE(keys_.empty()) << "keys left over";
    EXPECT_EQ(win_count(), 0);
    KitTest::TearDown();
  }

  void set_modem(std::uint16_t base, std::uint16_t speed, char mode = 'T') {
    settings.set_word(param::modem_port_base, base);
    settings.set_word(param::modem_speed, speed);
    settings.set_byte(param::dial_mode, static_cast<std::uint8_t>(mode));
  }
  // The inside rows of the dial window (screen rows 4-7, columns 21-57).
  static std::vector<std::string> dial_window() {
    std::vector<std::string> rows;
    for (int row = 4; row <= 7; ++row) rows.push_back(row_text(row, 21, 37));
    return rows;
  }
  // Whether the line's settings are back as they were before the dial.
  bool line_given_back() const {
    const termios now = modem_.settings();
    const termios& before = modem_.original_settings();
    return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag &&
           now.c_oflag == before.c_oflag && ::cfgetospeed(&now) == ::cfgetospeed(&before);
  }

  // The settings the dial is given (the modem's).
  ParameterRecord settings = parameters_defaults(false);
  PtyModem modem_;
  PauseMarkingClock clock_;
  WaitingConsole keys_;
  platform::testing::FakeEnvironment environment_;
  platform::ScopedOs os_;
};

TEST_F(DialTest, PulseDialingResetsDialsWaitsForAKeyAndHangsUp) {
  set_modem(0x2F8, 2400, 'P');
  std::vector<std::string> shown;
  termios during{};
  keys_.key(keys::Space, [&] {
    shown = dial_window();
    during = modem_.settings();
  });
  phone_dial("555-1234", settings);

  EXPECT_EQ(modem_.transcript(), "ATZ\r~ATDP 555-1234\rATH\r~");
  // The reset's answer as the modem sent it; the dial's answer ends the wait
  // at its first carriage return.
  EXPECT_EQ(shown[0], std::string(37, ' '));
  EXPECT_EQ(shown[1], "OK" + std::string(35, ' '));
  EXPECT_EQ(shown[2], std::string(37, ' '));
  EXPECT_EQ(::cfgetospeed(&during), B2400);
  EXPECT_EQ(during.c_cflag & CLOCAL, static_cast<tcflag_t>(CLOCAL));
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_TRUE(line_given_back());
  EXPECT_EQ(clock_.pauses(), (std::vector<int>{1000, 1000}));
}

TEST_F(DialTest, TheDialWindowIsTitledAndColoured) {
  set_modem(0x2F8, 1200);
  std::string top;
  std::uint8_t title_attr = 0;
  std::uint8_t inside_attr = 0;
  keys_.key(keys::Enter, [&] {
    top = row_text(3, 20, 39);
    title_attr = screen_testing::attr_at(3, 24);
    inside_attr = screen_testing::attr_at(5, 30);
  });
  phone_dial("555", settings);
  EXPECT_EQ(top, "\xC9\xCD\xCD\xCD Press ESC to disconnect modem \xCD\xCD\xCD\xBB");
  EXPECT_EQ(title_attr, 14);
  EXPECT_EQ(inside_attr, 15);
}

TEST_F(DialTest, WhatTheNumberHoldsReachesTheModem) {
  const struct {
    const char* number;
    const char* sent;
  } cases[] = {
      {"                      ", "ATDT\r"},  // a blank field
      {"555~1234", "ATDT 555~1234\r"},       // '~' pauses there
      {"9,555|ATM0", "ATDT 9,555\rATM0\r"},  // '|' is a carriage return
      {"1-800-555-0199        ", "ATDT 1-800-555-0199\r"},
  };
  set_modem(0x2F8, 1200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::size_t before = modem_.transcript().size();
    keys_.key(keys::Space);
    phone_dial(c.number, settings);
    EXPECT_EQ(modem_.transcript().substr(before), std::string("ATZ\r~") + c.sent + "ATH\r~");
  }
}

class SilentModemDialTest : public DialTest {
 protected:
  SilentModemDialTest() : DialTest(ModemAnswers{"", ""}) {}
};

TEST_F(SilentModemDialTest, EscDuringTheResetWaitHangsUpWithoutDialing) {
  set_modem(0x2F8, 1200);
  keys_.key_when(keys::Esc, [] { return true; });
  phone_dial("555-1234", settings);
  EXPECT_EQ(modem_.transcript(), "ATZ\rATH\r~");
  EXPECT_TRUE(modem_.dial_commands().empty());
  EXPECT_TRUE(line_given_back());
}

TEST_F(SilentModemDialTest, CtrlBreakAndAHangUpGiveTheLineBackBeforeTheirOwnHandling) {
  set_modem(0x2F8, 1200);
  for (const bool hang_up : {false, true}) {
    SCOPED_TRACE(hang_up ? "hang-up" : "Ctrl-Break");
    platform::signal_reset_for_tests();
    bool given_back = false;
    bool ran = false;
    const KbdHandler own = [&] {
      ran = true;
      given_back = line_given_back();
    };
    kbd_break_handler_set(own);
    kbd_terminate_handler_set(own);
    // The signal comes while the dial waits for the reset's answer; the
    // handler here returns, so ESC ends the dial.
    keys_.key_when(keys::Esc, [&] {
      if (!ran) (hang_up ? platform::signal_simulate_terminate : platform::signal_simulate_break)();
      return ran;
    });
    const std::size_t before = modem_.transcript().size();
    phone_dial("555-1234", settings);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(given_back);
    // Nothing more reaches the closed line.
    EXPECT_EQ(modem_.transcript().substr(before), "ATZ\r~");
    // The handler is the program's own again.
    ran = false;
    given_back = false;
    platform::signal_simulate_break();
    keys_.key_when(keys::Space, [] { return true; });
    kbd_get();
    EXPECT_TRUE(ran);
  }
  platform::signal_reset_for_tests();
}

// A modem that answers the reset but never the dial command.
class NoCarrierToneDialTest : public DialTest {
 protected:
  NoCarrierToneDialTest() : DialTest(ModemAnswers{"\r\nOK\r\n", ""}) {}
};

TEST_F(NoCarrierToneDialTest, EscWhileDialingHangsUpAfterAFurtherKey) {
  set_modem(0x2F8, 1200);
  keys_.key_when(
      keys::Esc, [&] { return !modem_.dial_commands().empty(); },
      "the modem to receive a dial command");
  keys_.key(keys::Space);
  phone_dial("555-1234", settings);
  EXPECT_EQ(modem_.transcript(), "ATZ\r~ATDT 555-1234\rATH\r~");
  EXPECT_TRUE(line_given_back());
}

// What the modem said after the last dial stopped listening (its answer to
// the hang-up) is not the answer to the next reset: a modem that then keeps
// silent is not dialed.
TEST_F(DialTest, TheAnswerToTheLastHangUpIsNotTakenForTheNextReset) {
  set_modem(0x2F8, 1200);
  keys_.key(keys::Space);
  phone_dial("555-1234", settings);
  ASSERT_EQ(modem_.conversation(),
            "ATZ\r[\r\nOK\r\n]~ATDT 555-1234\r[\r\nCONNECT\r\n]ATH\r[\r\nOK\r\n]~");

  modem_.set_answers({.reset = "", .dial = "\r\nCONNECT\r\n", .hang_up = "\r\nOK\r\n"});
  std::vector<std::string> shown;
  // ESC once the second dial has waited well over the pause after which a
  // dialer that took the old answer would have sent its dial command.
  std::optional<std::chrono::steady_clock::time_point> second_reset;
  keys_.key_when(
      keys::Esc,
      [&] {
        if (modem_.transcript().size() <= std::string("ATZ\r~ATDT 555-1234\rATH\r~ATZ").size()) {
          return false;
        }
        if (!second_reset) second_reset = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - *second_reset < std::chrono::milliseconds(1500)) {
          return false;
        }
        shown = dial_window();
        return true;
      },
      "the second reset and 1.5 s after it");
  const std::size_t before = modem_.transcript().size();
  phone_dial("555-1234", settings);
  EXPECT_EQ(modem_.transcript().substr(before), "ATZ\rATH\r~");
  EXPECT_EQ(modem_.dial_commands(), std::vector<std::string>{"ATDT 555-1234\r"});
  EXPECT_EQ(shown, std::vector<std::string>(4, std::string(37, ' ')));
  EXPECT_TRUE(line_given_back());
}

// A modem that sends its answers a byte at a time, a tenth of a second
// apart, and answers the dial with NO CARRIER.
class SlowModemDialTest : public DialTest {
 protected:
  SlowModemDialTest()
      : DialTest(ModemAnswers{.reset = "\r\nOK\r\n",
                              .dial = "NO CARRIER\r\n",
                              .hang_up = "",
                              .piece_size = 1,
                              .piece_gap = std::chrono::milliseconds(100)}) {}
};

TEST_F(SlowModemDialTest, TheDialWaitsForTheWholeResetAnswerAndShowsTheDialAnswer) {
  set_modem(0x2F8, 2400);
  std::vector<std::string> shown;
  // The key once the modem has sent the line feed that ends its answer.
  keys_.key_when(
      keys::Space,
      [&] {
        if (!modem_.conversation().ends_with("[R][\r][\n]")) return false;
        shown = dial_window();
        return true;
      },
      "the whole answer to the dial");
  phone_dial("555-1234", settings);
  // The dial command follows the reset answer's last line feed; its own
  // answer is shown up to its carriage return, where the dial waits for the
  // user's key (the line feed after it is not read).
  EXPECT_EQ(modem_.conversation(),
            "ATZ\r[\r][\n][O][K][\r][\n]~ATDT 555-1234\r[N][O][ ][C][A][R][R][I][E][R][\r]"
            "[\n]ATH\r~");
  EXPECT_EQ(shown[0], std::string(37, ' '));
  EXPECT_EQ(shown[1], "OK" + std::string(35, ' '));
  EXPECT_EQ(shown[2], "NO CARRIER" + std::string(27, ' '));
  EXPECT_EQ(shown[3], std::string(37, ' '));
}

TEST_F(DialTest, PortsThatCannotBeUsedAreShownAndNothingIsSent) {
  struct Case {
    const char* name;
    std::uint16_t base;
    std::uint16_t speed;
    std::vector<std::string> message;
  };
  environment_.set("PLANIFEX_COM3", "/nonexistent/planifex-modem");
  const Case cases[] = {
      {"speed 600",
       0x2F8,
       600,
       {"The modem setup is not correct.", "Use ALT-C from the phone list",
        "or T from the main display to", "change the configuration."}},
      {"speed 110", 0x2F8, 110, {"The modem setup is not correct."}},
      {"no such device", 0x3E8, 1200, {"There appears to be no modem at 3e8"}},
      {"COM4 on no terminal", 0x2E8, 1200, {"There appears to be no modem at 2e8"}},
      // The set-up answers on COM2 (entry 1), but the address is no port's.
      {"an address of no port", 0x1234, 1200, {"There appears to be no modem at 1234"}},
  };
  environment_.set("PLANIFEX_COM4", "/dev/null");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_modem(c.base, c.speed);
    const auto before = screen_testing::screen_cells();
    std::vector<std::string> shown;
    std::string border;
    keys_.key(keys::Space, [&] {
      border = row_text(3, 18, 43);
      for (int row = 4; row <= 7; ++row) shown.push_back(row_text(row, 19, 41));
    });
    phone_dial("555-1234", settings);
    EXPECT_EQ(border, "\xC9" + std::string(41, '\xCD') + "\xBB");
    for (std::size_t i = 0; i < c.message.size(); ++i) {
      std::string line = c.message[i];
      line.resize(41, ' ');
      EXPECT_EQ(shown[i], line);
    }
    EXPECT_EQ(screen_testing::screen_cells(), before) << "the window is gone";
  }
  EXPECT_EQ(modem_.transcript(), "");
  EXPECT_TRUE(line_given_back());
}

}  // namespace
