// Test support for the editor: a fixture with the note editor's window (text
// at screen rows 4-22, columns 3-76), a text area of 11,806 characters and a
// session whose hooks record what the editor called.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_window.h"
#include "editor/editor.h"
#include "platform/bios_keys.h"
#include "screen/screen_testing.h"

namespace editor_testing {

inline constexpr int kWidth = 74;
inline constexpr int kRows = 159;
inline constexpr int kCapacity = 11806;
inline constexpr int kTextTop = 4;   // screen row of the window's first text row
inline constexpr int kTextLeft = 3;  // screen column of the text's column 0
inline constexpr std::uint8_t kTextColour = 0x30;
inline constexpr std::uint8_t kMarkedColour = 0x36;

class EditorTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    text.assign(kCapacity, '\0');
    session.marked_colour = kMarkedColour;
    session.hooks.title_lines_draw = [this] { calls += "lines;"; };
    session.hooks.title_banner_draw = [this] { calls += "banner;"; };
    session.hooks.help_suspend = [this] { calls += "help-off;"; };
    session.hooks.help_restore = [this] { calls += "help-on;"; };
  }

  // Puts rows of text at the start of the grid (each padded to 74).
  void load(std::initializer_list<std::string_view> rows, int first = 0) {
    int r = first;
    for (std::string_view row : rows) {
      std::string padded(row);
      padded.resize(kWidth, ' ');
      padded.copy(text.data() + r * kWidth, kWidth);
      ++r;
    }
  }
  // Fills rows [first, first + count) with a marker text.
  void fill_rows(int first, int count, std::string_view what = "row") {
    for (int r = first; r < first + count; ++r) {
      std::string row = std::string(what) + std::to_string(r);
      row.resize(kWidth, ' ');
      row.copy(text.data() + r * kWidth, kWidth);
    }
  }

  EditWindow* open_window() {
    EditWindow* w = ewin_create(2, 3, 21, 76);
    ewin_set_colour(w, kEwinTextSlot, 3, 0, 0);
    ewin_set_colour(w, kEwinTitleSlot, 0, 15, 0);
    ewin_set_colour(w, kEwinBorderSlot, 1, 6, 0);
    ewin_set_border(w, 1);
    ewin_set_title(w, " Notes ");
    ewin_show(w);
    return w;
  }

  // Runs the editor on the queued keys followed by Esc; the window stays open
  // so that the screen can be looked at.
  void run(const std::vector<std::uint16_t>& keys, bool add_esc = true) {
    for (std::uint16_t k : keys) console.key(k);
    if (add_esc) console.key(platform::keys::Esc);
    run_queued();
  }
  void run_queued() {
    window = open_window();
    editor_run(window, std::span<char>(text.data(), text.size()), session);
    EXPECT_TRUE(console.script_empty()) << "the editor left before reading every key";
  }

  // Row r of the grid with trailing blanks cut.
  std::string row(int r) const {
    std::string s(text.data() + r * kWidth, kWidth);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::vector<std::string> rows(int first, int count) const {
    std::vector<std::string> out;
    for (int r = first; r < first + count; ++r) out.push_back(row(r));
    return out;
  }
  // Text column and screen row of the hardware cursor, relative to the text.
  int cursor_col() const { return platform::video_memory().cursor().col - kTextLeft; }
  int cursor_screen_row() const { return platform::video_memory().cursor().row - kTextTop; }
  // The screen's text row as shown (trailing blanks cut; a zero byte, which
  // the first drawing may show before the end-of-text scan, reads as blank).
  static std::string shown(int screen_row) {
    std::string s = screen_testing::row_text(kTextTop + screen_row, kTextLeft, kWidth);
    for (char& c : s) {
      if (c == '\0') c = ' ';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  std::vector<char> text;
  EditorSession session;
  EditWindow* window = nullptr;
  std::string calls;
};

inline std::uint16_t key(char c) { return platform::keys::typed(static_cast<unsigned char>(c)); }

// The keys that type a text.
inline std::vector<std::uint16_t> typing(std::string_view s) {
  std::vector<std::uint16_t> out;
  for (char c : s) out.push_back(key(c));
  return out;
}

}  // namespace editor_testing
