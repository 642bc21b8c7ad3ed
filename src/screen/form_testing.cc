// The entry-form test fixture.
#include "screen/form_testing.h"

#include "screen/cursor.h"
#include "screen/window.h"

namespace form_testing {

// Opens the test window on a freshly reset kit and converts between inside and screen coordinates.
// The added 1 steps over the border: inside row 2, column 3 is screen row 7, column 13.
void FormTest::SetUp() {
  KitTest::SetUp();
  window = win_open(kTop, kLeft, kTop + 10, kLeft + 62, kBorderSingle, 0x07, 0x07);
  ASSERT_NE(window, 0);
}

std::string FormTest::text_at(int row, int col, int width) const {
  return screen_testing::row_text(kTop + 1 + row, kLeft + 1 + col, width);
}

int FormTest::attr_at(int row, int col) const {
  return screen_testing::attr_at(kTop + 1 + row, kLeft + 1 + col);
}

int FormTest::cursor_row() const { return cur_read().row - kTop - 1; }
int FormTest::cursor_col() const { return cur_read().col - kLeft - 1; }

}  // namespace form_testing
