// End-to-end tests of the terminal console: the console probe runs in tmux
// under several terminal types and locales; keys and mouse reports go in
// with send-keys, the probe's event log and the pane's contents come out.
// Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/terminal_colours.h"
#include "platform/tmux_probe_testing.h"

namespace platform {
namespace {

using testing::ProbeOptions;
using testing::StyledScreen;
using testing::TmuxProbe;

// The probe's 80 x 25 screen sits centred in the 100 x 30 pane.
constexpr int kTop = 2;
// Half of the 100 - 80 spare columns. The 30 - 25 = 5 spare rows halve to 2 above and leave 3
// below.
constexpr int kLeft = 10;
// Rows of the probe's test screen.
constexpr int kBoxRow = 1;
// The grids take sixteen rows, one for each high digit of an attribute or character code: rows 7
// to 22, just above the status line in row 23.
constexpr int kGridRow = 7;
// The attribute grid on the left takes three columns for each of 16 attributes, so the glyphs
// start at 3 * 16 = 48. At two columns each the last one stands at 48 + 30 = 78, still inside the
// 80.
constexpr int kGlyphColumn = 48;

// The result is compared with the probe's log as text, so the digits must be lower case and padded
// to four: 0x0635 gives "key 0x0635", 0x1E61 gives "key 0x1e61".
std::string key_line(std::uint16_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "key 0x%04x", code);
  return text;
}

// An X10 report carries its three values as single bytes with 32 added. The caller has already
// added it to button_byte; pane_row and pane_col count from 0 but the report counts from 1, hence
// 33. Pane column 50 becomes byte 83, "S".
std::string x10_mouse(int button_byte, int pane_row, int pane_col) {
  return std::string("\x1b[M") + static_cast<char>(button_byte) + static_cast<char>(33 + pane_col) +
         static_cast<char>(33 + pane_row);
}

// SGR reports write the numbers in decimal with no offset but the step to counting from 1, and the
// last letter tells a press or motion (M) from a release (m), so a release can still name its
// button.
std::string sgr_mouse(int button, int pane_row, int pane_col, bool release) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(pane_col + 1) + ";" +
         std::to_string(pane_row + 1) + (release ? "m" : "M");
}

// Holds the one probe a test talks to. The log only grows, so a test notes log_size() before it
// sends something and then waits for the lines from that index on.
class TerminalConsoleE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test body from running, so no test reaches for a probe that
    // could not be started.
    if (!TmuxProbe::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the probe; the test fails when it does not come up.
  TmuxProbe& start(ProbeOptions options) {
    // The new probe is built before the assignment destroys the old one, so a test that calls
    // start() in a loop has two for a moment, and a reference from an earlier call no longer
    // holds.
    probe_ = std::make_unique<TmuxProbe>(std::move(options));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a reference. A failed start is recorded and the test runs on.
    EXPECT_TRUE(probe_->wait_started())
        << "probe did not start; log: " << (probe_->log().empty() ? "" : probe_->log()[0]);
    return *probe_;
  }

  void TearDown() override { probe_.reset(); }  // kills the tmux server

  // Sends each key and compares the log line it produces; returns the
  // mismatches, one per line.
  std::string send_and_compare(
      const std::vector<std::pair<std::string, std::string>>& keys_and_lines, bool raw) {
    // Each case must produce exactly one log line: a second line could be taken for the answer to
    // the next case. Mismatches are gathered instead of asserted one by one, so a single run lists
    // all the keys that went wrong; an empty result means success.
    std::string mismatches;
    for (const auto& [keys, expected] : keys_and_lines) {
      // Taken before the key goes out; taken afterwards, a quick answer might already be counted
      // and the wait would look one line too far.
      const std::size_t index = probe_->log_size();
      // Raw cases reach the program byte for byte; the others are tmux key names, which tmux turns
      // into whatever sequence it sends for that key.
      if (raw) {
        probe_->send_bytes(keys);
      } else {
        probe_->send_key(keys);
      }
      const std::string got = probe_->wait_log_line(index);
      if (got != expected) {
        std::string shown;
        for (unsigned char c : keys)
          shown += c < 0x20 || c >= 0x7F ? "\\x" + std::to_string(c) : std::string(1, c);
        mismatches += "  " + shown + ": got '" + got + "', want '" + expected + "'\n";
      }
    }
    return mismatches;
  }

  // Asks tmux for its own view of the pane: alternate screen off, both mouse modes off, cursor
  // shown, keypad normal. It asks once without waiting, so call it only after the probe's exit
  // line has been seen.
  void expect_terminal_restored() {
    EXPECT_EQ(
        probe_->display(
            "#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{cursor_flag} #{keypad_flag}"),
        "0 0 0 1 0");
  }

  std::unique_ptr<TmuxProbe> probe_;
};

class KeysUnderTerm : public TerminalConsoleE2eTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(KeysUnderTerm, EveryNamedKeyArrivesAsItsBiosCode) {
  TmuxProbe& probe = start({.term = GetParam()});
  std::vector<std::pair<std::string, std::string>> cases;
  for (const KeyRow& row : key_table()) {
    // Rows without a name cannot be sent by name. F12 is left out because it logs a scroll_lock
    // line and no key line; it has its own cases below.
    if (row.name.empty() || row.code == keys::F12) continue;
    cases.emplace_back(row.name, key_line(row.code));
  }
  // Not Alt-C, Alt-Z, Alt-F, Alt-K, Alt-Q: the probe's own keys.
  for (char c : std::string("abxy059-=")) {
    cases.emplace_back(std::string("M-") + c, key_line(keys::alt(c)));
  }
  // Sent twice so that both directions of the toggle are seen and Scroll Lock is off again for the
  // typed text below.
  cases.emplace_back("F12", "scroll_lock 1");
  cases.emplace_back("F12", "scroll_lock 0");
  cases.emplace_back("C-c", "break");
  EXPECT_EQ(send_and_compare(cases, false), "") << "under TERM=" << GetParam();

  // Typed text, with code page 437 letters typed in UTF-8; the euro sign is
  // not in the code page and is dropped.
  const std::size_t index = probe.log_size();
  // Ten characters go in and nine lines are expected. The "x" behind the euro sign shows the drop:
  // were the euro to give a key, it would take the ninth line instead.
  probe.send_literal("aZ5 /\u00e9\u00a3\u2591\u20acx");
  // High byte the scan code, low byte the code page 437 character: 0x1E61 is "a" on scan code
  // 0x1E. The three letters typed in UTF-8 are expected with scan code 0, as in 0x0082.
  const std::uint16_t typed[] = {0x1E61, 0x2C5A, 0x0635, 0x3920, 0x352F,
                                 0x0082, 0x009C, 0x00B0, 0x2D78};
  for (std::size_t i = 0; i < std::size(typed); ++i) {
    EXPECT_EQ(probe.wait_log_line(index + i), key_line(typed[i])) << "typed character " << i;
  }

  // Stopping logs two lines, first the key itself (Alt-Q, scan code 0x10 with character 0) and
  // then the end. The terminal is looked at only after the exit status shows, when the probe has
  // finished giving it back.
  const std::size_t stop_index = probe.log_size();
  probe.send_key("M-q");  // the stop key
  EXPECT_EQ(probe.wait_log_line(stop_index), "key 0x1000");
  EXPECT_EQ(probe.wait_log_line(stop_index + 1), "end");
  EXPECT_TRUE(probe.wait_screen_contains("probe-exit=0"));
  expect_terminal_restored();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terms, KeysUnderTerm, ::testing::Values("tmux-256color", "screen-256color", "xterm-256color", "screen", "xterm", "vt100"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "xterm-256color" becomes "xterm_256color".
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });
// clang-format on

TEST_F(TerminalConsoleE2eTest, EveryTableSequenceSentRawArrivesAsItsCode) {
  // Sending key names tests only the sequences tmux picks for them. Here the table's own bytes go
  // in, so sequences that tmux would not produce under this terminal type are decoded too.
  start({.term = "screen-256color"});
  std::vector<std::pair<std::string, std::string>> cases;
  for (const KeyRow& row : key_table()) {
    // Single bytes are no escape sequences, and F12 would log scroll_lock instead of a key.
    if (row.bytes.size() < 2 || row.bytes[0] != '\x1b' || row.code == keys::F12) continue;
    cases.emplace_back(row.bytes, key_line(row.code));
  }
  // Sequences no table knows vanish whole: only the key after them arrives.
  for (const char* unknown : {"\x1b[99~x", "\x1b[1;9Zx", "\x1bO5zx", "\x1b[<0;1;1Mx"}) {
    // If the decoder gave up halfway, the rest of the sequence would arrive as typed text: after
    // "\x1b[" the "9" of "99~" would be logged before the "x", and the comparison would fail.
    cases.emplace_back(unknown, key_line(keys::typed('x')));
  }
  EXPECT_EQ(send_and_compare(cases, true), "");
}

// The raw reports bypass any translation by tmux, so the test itself must write them in the form
// the console expects under each terminal type.
struct MouseCase {
  const char* term;
  bool sgr;  // the terminal type asks for SGR mouse reports
};

// GoogleTest finds this by the argument's namespace; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const MouseCase& c, std::ostream* out) {
  *out << c.term << (c.sgr ? " (SGR reports)" : " (X10 reports)");
}

class MouseUnderTerm : public TerminalConsoleE2eTest,
                       public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseUnderTerm, ClickAndDragGiveEventsAtScreenCells) {
  const MouseCase param = GetParam();
  TmuxProbe& probe = start({.term = param.term});
  EXPECT_EQ(probe.display("#{mouse_button_flag}"), "1");  // motion with a button held is asked for
  // Rows and columns are those of the virtual screen, and the helpers add the margin. press(0, 12,
  // 40) is pane row 14, column 50: "\x1b[<0;51;15M" in SGR, and the bytes 32, 83, 47 after
  // "\x1b[M" in X10.
  auto press = [&](int button, int row, int col) {
    return param.sgr ? sgr_mouse(button, kTop + row, kLeft + col, false)
                     : x10_mouse(32 + button, kTop + row, kLeft + col);
  };
  // Motion adds 32 to the button number: 0 + 32 for the left button held, and X10 adds its own 32
  // again, giving 64.
  auto drag = [&](int row, int col) {
    return param.sgr ? sgr_mouse(32, kTop + row, kLeft + col, false)
                     : x10_mouse(64, kTop + row, kLeft + col);
  };
  // Button number 3 means that none is held: 3 + 32 = 35 in SGR, 67 in X10.
  auto motion = [&](int row, int col) {
    return param.sgr ? sgr_mouse(35, kTop + row, kLeft + col, false)
                     : x10_mouse(67, kTop + row, kLeft + col);
  };
  // X10 has one release code for all buttons, 32 + 3 = 35, so `button` goes unused there. The
  // expected lines still name the button, which the console can only know from the press it saw
  // before.
  auto release = [&](int button, int row, int col) {
    return param.sgr ? sgr_mouse(button, kTop + row, kLeft + col, true)
                     : x10_mouse(35, kTop + row, kLeft + col);
  };
  // One running sequence, not independent cases: each drag or release needs the press before it.
  // Column -5 is pane column 5, in the left margin; cells 0,0 and 24,79 are the outermost corners
  // that still count as inside.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {press(0, 12, 40), "mouse press left 12 40"},
      {drag(12, 42), "mouse drag left 12 42"},
      {drag(14, 44), "mouse drag left 14 44"},
      {release(0, 14, 44), "mouse release left 14 44"},
      // Motion without a button held gives nothing; nor does a click in the
      // margin around the screen: the next key is the next event.
      {motion(3, 3) + "a", key_line(0x1E61)},
      {press(0, 0, -5) + release(0, 0, -5) + "b", key_line(0x3062)},
      {press(2, 0, 0), "mouse press right 0 0"},
      {release(2, 0, 0), "mouse release right 0 0"},
      {press(0, 24, 79), "mouse press left 24 79"},
      {release(0, 24, 79), "mouse release left 24 79"},
  };
  EXPECT_EQ(send_and_compare(cases, true), "") << "under TERM=" << param.term;
  // The probe marks each event's cell: press P, drag D, release R.
  EXPECT_TRUE(probe.wait_screen([](const std::vector<std::string>& lines) {
    if (lines.size() < kTop + 15) return false;
    // Decoded first because a column is a character, while a box or block character takes three
    // bytes in UTF-8. The size checks below guard against captured rows that end early.
    const std::u32string row12 = testing::utf8_to_u32(lines[kTop + 12]);
    const std::u32string row14 = testing::utf8_to_u32(lines[kTop + 14]);
    return row12.size() > kLeft + 42 && row12[kLeft + 40] == U'P' && row12[kLeft + 42] == U'D' &&
           row14.size() > kLeft + 44 && row14[kLeft + 44] == U'R';
  }));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terms, MouseUnderTerm,
                         ::testing::Values(MouseCase{"tmux-256color", false}, MouseCase{"screen-256color", false},
                                           MouseCase{"xterm-256color", true}),
                         [](const auto& info) {
                           // Cutting at the first "-" gives "tmux", "screen" and "xterm". The
                           // names must stay unique, so a second type with the same beginning
                           // would clash here.
                           return std::string(info.param.term).substr(0, std::string(info.param.term).find('-'));
      // clang-format on
    });

TEST_F(TerminalConsoleE2eTest, BoxDrawingAndGlyphsInUtf8) {
  TmuxProbe& probe = start({});
  const std::vector<std::string> lines = probe.capture();
  // The grid's last row is 2 + 7 + 15 = 24, so the rows indexed below exist. ASSERT, because
  // indexing past the end would be undefined.
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kTop + kGridRow + 16));
  EXPECT_NE(lines[kTop + kBoxRow].find(
                "┌──────────┐ ╔══════════╗ ╓──────────╖ ╒══════════╕ ████████████"),
            std::string::npos)
      << lines[kTop + kBoxRow];
  std::string wrong;
  // Codes 0 and 255 have no visible glyph and are left out.
  for (int code = 1; code < 0xFF; ++code) {
    const std::u32string row = testing::utf8_to_u32(lines[kTop + kGridRow + code / 16]);
    // High digit the row, low digit the column, two columns apart: code 0xC4 stands in pane row 2
    // + 7 + 12 = 21, column 10 + 48 + 8 = 66.
    const std::size_t col = kLeft + kGlyphColumn + 2 * (code % 16);
    if (col >= row.size() || row[col] != cp437_to_unicode(static_cast<std::uint8_t>(code))) {
      wrong += " " + std::to_string(code);
    }
  }
  EXPECT_EQ(wrong, "") << "glyphs shown wrong for codes";
}

// In the C locale the console has no box characters to send. Single, double and mixed boxes all
// come down to the single lines of the line-drawing set, so the four boxes read the same, and
// accented letters lose their accents.
TEST_F(TerminalConsoleE2eTest, WithoutUtf8LinesComeFromTheLineDrawingSet) {
  TmuxProbe& probe = start({.locale = "C"});
  EXPECT_NE(probe.log()[0].find("utf8=0"), std::string::npos);
  const std::vector<std::string> lines = probe.capture();
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kTop + kGridRow + 16));
  // tmux shows line-drawing cells by their letters in a plain capture.
  EXPECT_NE(lines[kTop + kBoxRow].find(
                "lqqqqqqqqqqk lqqqqqqqqqqk lqqqqqqqqqqk lqqqqqqqqqqk 000000000000"),
            std::string::npos)
      << lines[kTop + kBoxRow];
  // Grid row 8 holds codes 0x80 to 0x8F, which begin with a C with cedilla and a u with diaeresis;
  // each is expected as its base letter.
  EXPECT_NE(lines[kTop + kGridRow + 8].find("C u e a a a a c e e e i i i A A"), std::string::npos)
      << lines[kTop + kGridRow + 8];
}

// Pairs a terminal type with the depth the console should choose for it, which decides how bright
// foregrounds must look.
struct ColourCase {
  const char* term;
  ColourDepth depth;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.term; }

class ColoursUnderTerm : public TerminalConsoleE2eTest,
                         public ::testing::WithParamInterface<ColourCase> {};

// Whether a captured cell shows a PC attribute's colours as the depth does.
bool shows_attribute(const testing::StyledCell& cell, int attribute, ColourDepth depth) {
  // Bits 0 to 3 are the foreground, 4 to 6 the background and bit 7 blinks. 0x4F is foreground 15
  // on background 4, steady.
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  const bool sixteen = depth == ColourDepth::Sixteen;
  // With sixteen colours a bright foreground is a colour of its own and bold must be off; with
  // eight it is the dim colour plus bold. Foreground 15 is thus curses_colour(15) without bold, or
  // curses_colour(7) in bold.
  const int want_fg = sixteen ? curses_colour(fg) : curses_colour(fg & 7);
  const bool want_bold = !sixteen && (fg & 8) != 0;
  return cell.fg == want_fg && cell.bg == curses_colour(bg) && cell.bold == want_bold &&
         cell.blink == (attribute >= 0x80);
}

// The cells of the probe's attribute grid that do not show their colours;
// the probe's screen at pane row `top`, column `left`.
std::string grid_mismatches(const StyledScreen& screen, ColourDepth depth, int top = kTop,
                            int left = kLeft) {
  // Problems with the capture are returned as text as well: callers compare with the empty string,
  // so a grid that cannot be read counts as a failure.
  if (screen.size() <= static_cast<std::size_t>(top + kGridRow + 16)) return "no grid";
  std::string wrong;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto& row = screen[top + kGridRow + attribute / 16];
    // Three columns for each attribute, of which the first is checked: 0x4F lies in grid row 4, 3
    // * 15 = 45 columns in, at pane row 13, column 55 with the default margins.
    const std::size_t col = left + 3 * (attribute % 16);
    if (row.size() <= col) return "short row";
    const testing::StyledCell& cell = row[col];
    if (!shows_attribute(cell, attribute, depth)) {
      char text[96];
      std::snprintf(text, sizeof text, " %02X(fg %d bg %d bold %d blink %d)", attribute, cell.fg,
                    cell.bg, cell.bold, cell.blink);
      wrong += text;
    }
  }
  return wrong;
}

TEST_P(ColoursUnderTerm, EveryAttributeShowsItsPcColours) {
  const ColourCase param = GetParam();
  TmuxProbe& probe = start({.term = param.term});
  const StyledScreen screen = testing::parse_styled_capture(probe.capture_with_escapes());
  ASSERT_GT(screen.size(), static_cast<std::size_t>(kTop + kGridRow + 16));
  EXPECT_EQ(grid_mismatches(screen, param.depth), "") << "under TERM=" << param.term;
  // The two palettes order colours differently: PC blue is ANSI 4, PC red ANSI 1.
  EXPECT_EQ(screen[kTop + kGridRow + 1][kLeft].bg, 4);
  // These cells hold attributes 0x10 and 0x04. The numbers are written out because grid_mismatches
  // takes its expected colours from curses_colour and so could not notice a mistake in that
  // function.
  EXPECT_EQ(screen[kTop + kGridRow + 0][kLeft + 3 * 4].fg, 1);
}

TEST_P(ColoursUnderTerm, UpdatesAndTheRepaintAfterResumeShowEveryCellRight) {
  // Updates carry no reset of their own: each sends only the renditions it
  // changes. Row 23 shows the last event in black on light grey, a mouse
  // release marks its cell "R" in bright white on red; a suspend and resume
  // repaints the whole screen.
  const ColourCase param = GetParam();
  TmuxProbe& probe = start({.term = param.term});
  // The ASSERTs in here leave only the lambda; the test itself goes on to its next step.
  auto expect_screen = [&](const std::string& last, const char* when) {
    std::vector<testing::StyledCell> row23;
    // Row 23 naming the event is the sign that the update has arrived; only then is the styled
    // capture taken. find() counts bytes, which equals the column here since only blanks stand to
    // the left.
    EXPECT_TRUE(probe.wait_screen([&](const std::vector<std::string>& lines) {
      return lines.size() > kTop + 23 && lines[kTop + 23].find("last: " + last) == kLeft;
    })) << when;
    const StyledScreen screen = testing::parse_styled_capture(probe.capture_with_escapes());
    ASSERT_GT(screen.size(), static_cast<std::size_t>(kTop + 23)) << when;
    ASSERT_GE(screen[kTop + 23].size(), static_cast<std::size_t>(kLeft + 80)) << when;
    EXPECT_EQ(grid_mismatches(screen, param.depth), "") << when;
    std::string wrong;
    // All 80 columns, the blanks after the text included, since a rendition that ends too soon
    // would show there.
    for (int col = 0; col < 80; ++col) {
      if (!shows_attribute(screen[kTop + 23][kLeft + col], 0x70, param.depth)) {
        wrong += " " + std::to_string(col);
      }
    }
    EXPECT_EQ(wrong, "") << when << ": row 23 columns in other colours";
    const testing::StyledCell& mark = screen[kTop + 3][kLeft + 40];
    EXPECT_EQ(mark.character, U'R') << when;
    EXPECT_TRUE(shows_attribute(mark, 0x4F, param.depth)) << when;
    // The cell right of the mark must be plain light grey on black again, which shows that the
    // mark's red did not run on.
    const testing::StyledCell& beside = screen[kTop + 3][kLeft + 41];
    EXPECT_TRUE(shows_attribute(beside, 0x07, param.depth)) << when;
  };
  std::size_t index = probe.log_size();
  probe.send_key("a");
  EXPECT_EQ(probe.wait_log_line(index), key_line(0x1E61));
  // X10 form for both parameters, as neither terminal type asks for SGR reports.
  probe.send_bytes(x10_mouse(32, kTop + 3, kLeft + 40));
  EXPECT_EQ(probe.wait_log_line(index + 1), "mouse press left 3 40");
  probe.send_bytes(x10_mouse(35, kTop + 3, kLeft + 40));
  EXPECT_EQ(probe.wait_log_line(index + 2), "mouse release left 3 40");
  expect_screen("mouse release left 3 40", "after the updates");
  index = probe.log_size();
  probe.send_key("M-z");
  // Line `index` is the Alt-Z key itself, so the suspend and the resume are the two lines after
  // it. They are not events, and row 23 goes on naming the key.
  EXPECT_EQ(probe.wait_log_line(index + 1), "suspended");
  EXPECT_EQ(probe.wait_log_line(index + 2), "resumed");
  expect_screen(key_line(keys::alt('z')), "after the resume");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terms, ColoursUnderTerm,
                         ::testing::Values(ColourCase{"tmux-256color", ColourDepth::Sixteen},
                                           ColourCase{"screen", ColourDepth::Eight}),
                         [](const auto& info) { return std::string(info.param.term).substr(0, std::string(info.param.term).find('-')); });
// clang-format on

TEST_F(TerminalConsoleE2eTest, TerminalWithoutColoursShowsMonochromeAttributes) {
  TmuxProbe& probe = start({.term = "vt100"});
  EXPECT_NE(probe.log()[0].find("colour=0 mouse=0 utf8=1 mode=7"), std::string::npos)
      << probe.log()[0];
  const StyledScreen screen = testing::parse_styled_capture(probe.capture_with_escapes());
  ASSERT_GT(screen.size(), static_cast<std::size_t>(kTop + kGridRow + 16));
  auto cell = [&](int attribute) {
    // Looks at the second of the three columns of an attribute. The capture's size was checked
    // above, but the width of the row is not checked here.
    return screen[kTop + kGridRow + attribute / 16][kLeft + 3 * (attribute % 16) + 1];
  };
  EXPECT_EQ(cell(0x00).character, U' ');  // black on black shows nothing
  // Without colours the attributes follow the monochrome adapter: 0x01 underlines, 0x70 is
  // reverse, bit 3 is bold and bit 7 blinks. 0x87 is therefore the plain 0x07 with blink added.
  EXPECT_TRUE(cell(0x01).underline);
  EXPECT_TRUE(cell(0x70).reverse);
  EXPECT_TRUE(cell(0x0F).bold);
  EXPECT_TRUE(cell(0x87).blink);
  const testing::StyledCell plain = cell(0x07);
  EXPECT_FALSE(plain.underline || plain.reverse || plain.bold || plain.blink);
  EXPECT_EQ(plain.fg, -1);
  // Keys still arrive; stopping restores the terminal.
  probe.send_key("M-q");
  EXPECT_TRUE(probe.wait_screen_contains("probe-exit=0"));
}

TEST_F(TerminalConsoleE2eTest, UnusableTerminalTypesEndWithAMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"dumb", "cannot place the cursor"},
      {"no-such-terminal-type", "cannot use the terminal type no-such-terminal-type"},
  };
  for (const auto& [term, message] : cases) {
    // Built directly and not by start(), which would fail the test because this probe is meant to
    // end before it comes up.
    probe_ = std::make_unique<TmuxProbe>(ProbeOptions{.term = term});
    EXPECT_TRUE(probe_->wait_screen_contains("probe-exit=1")) << term;
    EXPECT_TRUE(probe_->wait_screen_contains(message)) << term;
  }
}

TEST_F(TerminalConsoleE2eTest, SmallTerminalShowsANoticeAndGrowingBackRestoresTheScreen) {
  TmuxProbe& probe = start({});
  // Smaller than 80 x 25 in both directions, so the screen cannot be shown.
  probe.resize(70, 20);
  EXPECT_TRUE(probe.wait_screen_contains("Terminal too small"));
  // A bigger terminal: the screen is centred again (top 7, left 20) and the
  // mouse reports follow the new place.
  probe.resize(120, 40);
  EXPECT_TRUE(probe.wait_screen([](const std::vector<std::string>& lines) {
    // (40 - 25) / 2 = 7 rows and (120 - 80) / 2 = 20 columns of margin. The title stands 28
    // columns into screen row 0 and the first box begins at column 0 of row 1. Only blanks stand
    // before either text, so byte offsets equal columns.
    return lines.size() > 8 && lines[7].find("PLANIFEX console probe") == 20 + 28 &&
           lines[8].find("┌──") == 20;
  }));
  const std::size_t index = probe.log_size();
  probe.send_bytes(x10_mouse(32, 7 + 5, 20 + 6));
  EXPECT_EQ(probe.wait_log_line(index), "mouse press left 5 6");
  probe.send_bytes(x10_mouse(35, 7 + 5, 20 + 6));
  EXPECT_EQ(probe.wait_log_line(index + 1), "mouse release left 5 6");
  // Reading those events drew nothing over the repainted screen.
  const StyledScreen screen = testing::parse_styled_capture(probe.capture_with_escapes());
  EXPECT_EQ(grid_mismatches(screen, ColourDepth::Sixteen, 7, 20), "");
}

TEST_F(TerminalConsoleE2eTest, HardwareCursorFollowsTheScreensCursor) {
  TmuxProbe& probe = start({});
  // The probe's cursor starts at row 23, column 0 with the underline shape.
  EXPECT_EQ(probe.display("#{cursor_flag} #{cursor_x} #{cursor_y}"),
            "1 " + std::to_string(kLeft) + " " + std::to_string(kTop + 23));
  // Block, hidden (a hidden cursor is not moved: where it stands is not
  // looked at), underline again at its place.
  auto shown_at = [](int col) {
    return "1 " + std::to_string(kLeft + col) + " " + std::to_string(kTop + 23);
  };
  // What tmux should report after each of three Alt-C presses; "0" stands for hidden, whatever the
  // position.
  const std::string wants[] = {shown_at(1), "0", shown_at(3)};
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    const std::size_t index = probe.log_size();
    probe.send_key("M-c");
    EXPECT_EQ(probe.wait_log_line(index), key_line(keys::alt('c')));
    const std::string& want = wants[i];
    std::string got;
    // The captured lines are ignored: wait_screen serves only to repeat the question, as the log
    // line may come before the cursor has changed.
    EXPECT_TRUE(probe.wait_screen([&](const std::vector<std::string>&) {
      got = probe.display("#{cursor_flag} #{cursor_x} #{cursor_y}");
      return want == "0" ? got.substr(0, 2) == "0 " : got == want;
    })) << "step "
        << i << ": got " << got << ", want " << want;
  }
}

TEST_F(TerminalConsoleE2eTest, HangupEndsTheProbeWithTheTerminalRestored) {
  TmuxProbe& probe = start({});
  const int pid = probe.probe_pid();
  // Must stop the test here: kill() with 0 would signal the test's own process group, and with a
  // negative number a whole group or more.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  const std::size_t index = 1;
  EXPECT_EQ(probe.wait_log_line(index), "terminate");
  EXPECT_EQ(probe.wait_log_line(index + 1), "end");
  EXPECT_TRUE(probe.wait_screen_contains("probe-exit=0"));
  expect_terminal_restored();
}

TEST_F(TerminalConsoleE2eTest, OtherSignalsThatEndTheProgramEndItAsSighupDoes) {
  // SIGABRT sent from outside is expected to end the program in an orderly way like the rest,
  // unlike an abort of the program's own in the next test.
  for (int signal_number : {SIGQUIT, SIGUSR1, SIGALRM, SIGSTKFLT, SIGRTMIN, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    TmuxProbe& probe = start({});
    EXPECT_TRUE(probe.wait_screen_contains("PLANIFEX console probe"));
    ASSERT_EQ(kill(probe.probe_pid(), signal_number), 0);
    EXPECT_EQ(probe.wait_log_line(1), "terminate");
    EXPECT_EQ(probe.wait_log_line(2), "end");
    EXPECT_TRUE(probe.wait_screen_contains("probe-exit=0"));
    // The tmux flags say nothing of the terminal's line modes; this line shows that echo is on
    // again, which curses had turned off.
    EXPECT_TRUE(probe.wait_screen_contains("tty: echo"));
    expect_terminal_restored();
  }
}

TEST_F(TerminalConsoleE2eTest, AFaultOfTheProgramsOwnEndsItAtOnceWithTheTerminalRestored) {
  TmuxProbe& probe = start({});
  EXPECT_TRUE(probe.wait_screen_contains("PLANIFEX console probe"));
  probe.send_key("M-k");
  EXPECT_EQ(probe.wait_log_line(1), "key 0x2500");
  EXPECT_EQ(probe.wait_log_line(2), "abort");
  // A shell reports death by a signal as 128 plus its number, here 128 + 6 = 134. The program
  // really died of the abort, with no "end" logged, so the terminal was given back on the signal's
  // own path.
  EXPECT_TRUE(probe.wait_screen_contains("probe-exit=" + std::to_string(128 + SIGABRT)));
  EXPECT_TRUE(probe.wait_screen_contains("tty: echo"));
  expect_terminal_restored();
}

TEST_F(TerminalConsoleE2eTest, KeysTypedWhileTheNoticeShowsAreDropped) {
  TmuxProbe& probe = start({});
  probe.resize(70, 20);
  EXPECT_TRUE(probe.wait_screen_contains("Terminal too small"));
  // Had "x" or Enter been kept, its line would stand at this index in place of the one for "y".
  const std::size_t index = probe.log_size();
  probe.send_key("x");
  probe.send_key("Enter");
  probe.resize(100, 30);
  // The repaint must be seen before "y" is sent, or that key could still fall under the notice and
  // be dropped as well.
  EXPECT_TRUE(probe.wait_screen_contains("PLANIFEX console probe"));
  probe.send_key("y");
  EXPECT_EQ(probe.wait_log_line(index), key_line(keys::typed('y')));
}

TEST_F(TerminalConsoleE2eTest, FatalExitRestoresTheTerminalAndPrintsTheMessage) {
  TmuxProbe& probe = start({});
  probe.send_key("M-f");
  EXPECT_TRUE(probe.wait_screen_contains("probe-exit=1"));
  // The message can be read only if it is printed after the alternate screen is left; printed
  // earlier it would vanish with that screen.
  EXPECT_TRUE(probe.wait_screen_contains("Probe fatal error"));
  expect_terminal_restored();
}

TEST_F(TerminalConsoleE2eTest, ResumeAfterSuspendRepaintsAndAsksForMouseMotionAgain) {
  TmuxProbe& probe = start({});
  probe.send_key("M-z");
  EXPECT_EQ(probe.wait_log_line(2), "suspended");
  EXPECT_EQ(probe.wait_log_line(3), "resumed");
  EXPECT_TRUE(probe.wait_screen_contains("PLANIFEX console probe"));
  EXPECT_EQ(probe.display("#{alternate_on} #{mouse_button_flag}"), "1 1");
  const std::size_t index = probe.log_size();
  // The flag shows only that reports were asked for again; the click shows that they are also
  // still decoded and placed by the same margins.
  probe.send_bytes(x10_mouse(32, kTop + 3, kLeft + 4));
  EXPECT_EQ(probe.wait_log_line(index), "mouse press left 3 4");
}

}  // namespace
}  // namespace platform
