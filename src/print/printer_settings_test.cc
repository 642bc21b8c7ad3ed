// The readings of the printer settings: margins, numbers, the notes
// printer's lines per page, and the name that makes a LaserJet.
#include "print/printer_settings.h"

#include <gtest/gtest.h>

namespace {

// Checks how the typed text of a printer setting becomes a margin, a number, a page length or a
// LaserJet decision. A margin above its limit gives no blanks at all instead of being cut to the
// limit: with a limit of 20, "20" gives 20 blanks and "21" gives none.
TEST(PrinterSettingsTest, MarginsAndNumbers) {
  struct Case {
    const char* setting;
    int most;
    std::size_t blanks;
  };
  // clang-format off
  const Case cases[] = {
      {"5",   20, 5}, {"20", 20, 20}, {"21", 20, 0}, {"25", 20, 0}, {"-1", 20, 0},
      {"  ",  20, 0}, {"",   20, 0},  {"7x", 20, 7}, {" 3", 20, 3}, {"80", 80, 80},
      {"90",  80, 0}, {"99999999999999", 80, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(margin_blanks(c.setting, c.most), std::string(c.blanks, ' '));
  }
  EXPECT_EQ(leading_number("+12"), 12);
  EXPECT_EQ(leading_number("-300"), -300);
  EXPECT_EQ(leading_number("x1"), 0);
}

TEST(PrinterSettingsTest, NotesLinesPerPageOutsideOneTo255Become66) {
  struct Case {
    long typed;
    int lines;
  };
  // 300 and -5 must be refused by their full value: their low 8 bits, 44 and 251, would pass as
  // valid line counts.
  const Case cases[] = {{0, 66}, {300, 66}, {256, 66}, {-5, 66}, {255, 255}, {1, 1}, {60, 60}};
  for (const Case& c : cases) EXPECT_EQ(notes_lines_per_page(c.typed), c.lines) << c.typed;
}

TEST(PrinterSettingsTest, LaserjetByNameAsWritten) {
  EXPECT_TRUE(printer_is_laserjet("HP Laserjet"));
  EXPECT_TRUE(printer_is_laserjet("HP Laserjet III"));
  // Letter case counts.
  EXPECT_FALSE(printer_is_laserjet("hp laserjet"));
  EXPECT_FALSE(printer_is_laserjet("HP LaserJet"));
  EXPECT_FALSE(printer_is_laserjet("Epson"));
}

}  // namespace
