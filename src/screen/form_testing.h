// Test support for entry forms: a fixture with a fresh kit (no forms left
// from an earlier test: the kit fixture's reset) and one window open, and helpers that read the
// window's inside as text, attributes and the cursor's inside position.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen_testing.h"

namespace form_testing {

// The window every form test runs in: screen rows 4-14, columns 9-71
// (single border, attribute 0x07), so inside row r, column c is screen row
// 5 + r, column 10 + c.
inline constexpr int kTop = 4;
inline constexpr int kLeft = 9;

class FormTest : public screen_testing::KitTest {
 protected:
  void SetUp() override;

  // Inside text and attributes of the window.
  std::string text_at(int row, int col, int width) const;
  int attr_at(int row, int col) const;
  // The cursor in inside coordinates.
  int cursor_row() const;
  int cursor_col() const;
  // Queues the keys as typed characters.
  void type(std::string_view text) { console.text(text); }
  void keys(std::initializer_list<std::uint16_t> codes) { console.keys(codes); }

  int window = 0;
};

}  // namespace form_testing
