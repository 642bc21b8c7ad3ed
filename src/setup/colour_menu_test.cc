// The colour menu on the scripted console and real database files: every
// colour item's fields, stored record and screen cells, the monochrome
// toggle, ESC in the chart, and a changed menu colour on the next menu.
#include "setup/colour_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/screen_testing.h"
#include "screen/window.h"
#include "setup/setup_menu.h"
#include "setup/setup_testing.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::row_text;
using setup_testing::kHolidayDay;
using setup_testing::kNoteDay;
using setup_testing::kToday;

// The menu window's inside starts at screen row 9, column 21; the
// description rows are 17 and 18.
constexpr int kInsideRow = 9;
constexpr int kInsideCol = 21;
constexpr int kDescriptionRow = 17;
constexpr int kInsideWidth = 38;

class ColourMenuTest : public setup_testing::SetupTest {
 protected:
  void run() {
    EXPECT_TRUE(colour_menu(settings, loop));
    EXPECT_TRUE(console.script_empty());
    EXPECT_EQ(win_count(), 1);
    EXPECT_TRUE(cur_hidden());
  }
  // Every cell of a day's cell (10 columns, 3 rows) in one attribute.
  static bool cell_in(int day, int attr) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 10; ++c) {
        if (attr_at(cell_row(day) + r, cell_col(day) + c) != attr) return false;
      }
    }
    return true;
  }
  // Spoils the title line, so that a test sees whether it was drawn again.
  void title_spoil() const {
    win_print_in(loop.calendar_window, 0, 28, 0x70, "XXXXXXXXXXXXX");
  }
  bool title_drawn() const {
    return row_text(0, 29, 13) == "PLANIFEX V1.4" && attr_at(0, 29) == settings.header_colour();
  }
};

TEST_F(ColourMenuTest, ItemsShowTheirDescriptionsAndHelpUnderTheBar) {
  std::vector<ColourMenuItem> order(colour_menu_items().begin(), colour_menu_items().end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  look([] {
    EXPECT_NE(row_text(8, 20, 40).find("[ Screen Colors Setup ]"), std::string::npos);
    EXPECT_EQ(attr_at(8, 20), 0x03);
  });
  // The bar starts on "Calendar color", the first in reading order.
  for (const ColourMenuItem& item : order) {
    look([&item] {
      SCOPED_TRACE(std::string(item.text));
      const int row = kInsideRow + item.row;
      const int col = kInsideCol + item.col;
      EXPECT_EQ(row_text(row, col, static_cast<int>(item.text.size())), item.text);
      EXPECT_EQ(attr_at(row, col), 0x03);
      EXPECT_EQ(row_text(kDescriptionRow, kInsideCol, kInsideWidth),
                item.description.substr(0, kInsideWidth));
      EXPECT_EQ(row_text(kDescriptionRow + 1, kInsideCol,
                         static_cast<int>(item.description.size()) - kInsideWidth),
                item.description.substr(kInsideWidth));
      EXPECT_EQ(win_help_category(), item.help_category);
    });
    console.key(keys::Right);
  }
  console.key(keys::Esc);
  run();
}

// Right and Down in the chart: the next background and foreground.
int moved(int attribute) { return ((attribute >> 4) + 1) % 8 * 16 + ((attribute & 15) + 1) % 16; }

TEST_F(ColourMenuTest, EachColourItemChangesItsFieldsTheRecordAndTheScreen) {
  const ParameterRecord start = settings;
  struct Case {
    char letter;
    const ParameterField* bg;
    const ParameterField* fg;  // null: bg is the whole attribute
    bool title_redrawn;
    std::function<void(int chosen)> screen;
  };
  constexpr int menu_letter_col = kInsideCol + 2;  // "Menu color"'s M, not under the bar
  const std::vector<Case> cases = {
      {'C', &param::calendar_bg, &param::calendar_fg, true,
       [this](int chosen) {
         EXPECT_EQ(attr_at(2, 1), chosen);  // the frame line under the title lines
         EXPECT_EQ(attr_at(cell_row(1) + 2, cell_col(1) + 7), chosen);  // a day number
         // The day cells keep their own colours: holiday, note mark, highlight.
         EXPECT_EQ(attr_at(cell_row(kHolidayDay), cell_col(kHolidayDay)),
                   settings.holiday_colour());
         EXPECT_EQ(attr_at(cell_row(kNoteDay) + 2, cell_col(kNoteDay) + 1),
                   (chosen & 0xF0) | settings.byte(param::note_mark_fg));
         EXPECT_TRUE(cell_in(kToday, settings.highlight_colour()));
       }},
      {'M', &param::menu_bg, &param::menu_fg, false,
       [](int chosen) { EXPECT_EQ(attr_at(kInsideRow, kInsideCol), chosen); }},
      {'H', &param::header_bg, &param::header_fg, true,
       [](int chosen) {
         EXPECT_EQ(attr_at(0, 1), chosen);
         EXPECT_EQ(attr_at(1, 2), chosen);
       }},
      {'O', &param::holiday_bg, &param::holiday_fg, true,
       [](int chosen) {
         EXPECT_EQ(attr_at(cell_row(kHolidayDay), cell_col(kHolidayDay)), chosen);
         EXPECT_EQ(attr_at(cell_row(kHolidayDay) + 1, cell_col(kHolidayDay)), chosen);
       }},
      {'A', &param::highlight_bg, &param::highlight_fg, true,
       [](int chosen) { EXPECT_TRUE(cell_in(kToday, chosen)); }},
      {'I', &param::prompt_bg, &param::prompt_fg, true,
       [](int chosen) { EXPECT_EQ(attr_at(kDescriptionRow, kInsideCol), chosen); }},
      {'N', &param::menu_hotkey_attr, nullptr, true,
       [](int chosen) { EXPECT_EQ(attr_at(kInsideRow + 2, menu_letter_col), chosen); }},
      {'E', &param::editor_bg, &param::editor_fg, true, {}},
      {'L', &param::editor_hilite_bg, &param::editor_hilite_fg, true, {}},
      {'T', &param::editor_title_bg, &param::editor_title_fg, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    settings = start;
    const int before = c.fg != nullptr ? start.attribute(*c.bg, *c.fg) : start.byte(*c.bg);
    const int chosen = moved(c.letter == 'M' ? before & 0x7F : before);
    title_spoil();
    console.text(std::string(1, c.letter)).key(keys::Right).key(keys::Down).key(keys::Enter);
    // Back in the menu, built again in the colours chosen.
    look([&] {
      if (c.screen) c.screen(chosen);
      EXPECT_EQ(title_drawn(), c.title_redrawn);
    });
    console.text("Q");
    run();
    for (const ParameterRecord& block : {settings, stored_parameters()}) {
      if (c.fg != nullptr) {
        EXPECT_EQ(block.byte(*c.bg), chosen >> 4);
        EXPECT_EQ(block.byte(*c.fg), chosen & 15);
      } else {
        EXPECT_EQ(block.byte(*c.bg), chosen);
      }
    }
    // Nothing else changed.
    ParameterRecord others = settings;
    others.set_byte(*c.bg, start.byte(*c.bg));
    if (c.fg != nullptr) others.set_byte(*c.fg, start.byte(*c.fg));
    EXPECT_TRUE(std::ranges::equal(others.bytes(), start.bytes()));
  }
}

// A new holiday or highlight colour draws the month's days over what the
// window shows: a cell the highlight left keeps the look it was left with
// where no day is drawn (its name rows in the holiday foreground of then,
// the blank beside its mark in the mark's attribute), and the main loop's
// redraw after the menu gives every cell as the menu left it.
TEST_F(ColourMenuTest, ANewHolidayOrHighlightColourKeepsTheLookOfACellTheHighlightLeft) {
  const ParameterRecord start = settings;
  for (const char letter : {'O', 'A'}) {
    SCOPED_TRACE(letter);
    settings = start;
    show_month({setup_testing::kYear, setup_testing::kMonth, kToday});
    day_move_to(month_view(), kNoteDay);
    const int name_attr = start.byte(param::calendar_bg) * 16 + start.byte(param::holiday_fg);
    const int mark_attr = start.byte(param::note_mark_fg);
    console.text(std::string(1, letter)).key(keys::Right).key(keys::Down).key(keys::Enter);
    console.text("Q");
    run();
    ASSERT_NE(settings.holiday_colour() == start.holiday_colour() &&
                  settings.highlight_colour() == start.highlight_colour(),
              true);
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(attr_at(cell_row(kToday), cell_col(kToday) + c), name_attr) << c;
      EXPECT_EQ(attr_at(cell_row(kToday) + 1, cell_col(kToday) + c), name_attr) << c;
    }
    EXPECT_EQ(attr_at(cell_row(kToday) + 2, cell_col(kToday) + 1), mark_attr);
    EXPECT_EQ(attr_at(cell_row(kToday) + 2, cell_col(kToday) + 2), mark_attr);
    EXPECT_TRUE(cell_in(kNoteDay, settings.highlight_colour()));
    const auto menu_left = screen_testing::screen_cells();
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    EXPECT_EQ(screen_testing::screen_cells(), menu_left) << screen_testing::screen_dump();
  }
}

TEST_F(ColourMenuTest, EscInTheChartKeepsTheColourButSavesAndRedrawsTheTitleLines) {
  const ParameterRecord start = settings;
  // A change in memory only: the save after the chart writes it.
  settings.set_fixed(param::last_note_date, "20260101");
  title_spoil();
  console.text("H").key(keys::Right).key(keys::Down).key(keys::Esc).text("Q");
  run();
  EXPECT_EQ(settings.header_colour(), start.header_colour());
  EXPECT_TRUE(title_drawn());
  const ParameterRecord stored = stored_parameters();
  EXPECT_EQ(stored.header_colour(), start.header_colour());
  EXPECT_EQ(stored.text(param::last_note_date), "20260101");
}

TEST_F(ColourMenuTest, MonochromeTwiceReturnsToTheColourSet) {
  settings.set_byte(param::calendar_bg, 2);
  settings.set_byte(param::holiday_fg, 12);
  console.text("R");
  look([this] {
    const ParameterRecord mono = parameters_defaults(true);
    EXPECT_EQ(settings.byte(param::monochrome), 'Y');
    EXPECT_EQ(attr_at(2, 1), mono.calendar_colour());
    EXPECT_EQ(attr_at(cell_row(kHolidayDay), cell_col(kHolidayDay)), mono.holiday_colour());
    EXPECT_TRUE(cell_in(kToday, mono.highlight_colour()));
  });
  console.text("R");
  look([] { EXPECT_EQ(attr_at(2, 1), parameters_defaults(false).calendar_colour()); });
  console.text("Q");
  run();
  const ParameterRecord colour = parameters_defaults(false);
  for (const ParameterRecord& block : {settings, stored_parameters()}) {
    EXPECT_EQ(block.byte(param::monochrome), 'N');
    for (const ParameterField& field : param::kFields) {
      if (field.initial.kind != records::ParameterDefault::Kind::BySet) continue;
      EXPECT_EQ(block.byte(field), colour.byte(field)) << field.name;
    }
  }
}

TEST_F(ColourMenuTest, MonochromeFromTheMonochromeSetGivesTheColourSet) {
  colours_set_monochrome(settings);
  console.text("R").text("Q");
  run();
  EXPECT_EQ(stored_parameters().byte(param::monochrome), 'N');
  EXPECT_EQ(stored_parameters().calendar_colour(), parameters_defaults(false).calendar_colour());
}

TEST_F(ColourMenuTest, AChangedMenuColourShowsOnTheSetupMenusNextDisplay) {
  // Screen colors, Menu color: background 4, foreground 1; back to setup.
  console.text("S").text("M").key(keys::Right).key(keys::Down).key(keys::Enter).text("Q");
  look([] {
    EXPECT_EQ(attr_at(9, 22), 0x14);   // the border, reversed
    EXPECT_EQ(attr_at(10, 23), 0x41);  // the inside
    EXPECT_EQ(attr_at(11, 27), 0x14);  // the bar on "Nag string"
  });
  console.text("Q");
  EXPECT_TRUE(setup_menu(settings, loop));
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(stored_parameters().byte(param::menu_bg), 4);
  EXPECT_EQ(stored_parameters().byte(param::menu_fg), 1);
}

}  // namespace
