// The printer dialogs driven by keys: their windows, labels and fields, the
// port check with its "Speed" list, the name list's type-ahead, what is kept
// however the form is left, and the phone printer and modem settings
// written back.
#include "print/printer_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "db/database.h"
#include "platform/bios_keys.h"
#include "print/print_testing.h"
#include "print/printer_fields.h"
#include "records/parameter_block.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using print_testing::PrintTest;

class PrinterDialogTest : public PrintTest {
 protected:
  // The screen rows of a window's inside (screen columns 3-43) at the first
  // empty wait, and the cursor then.
  void look_at(int first_row, int last_row) {
    kbd_idle_set([this, first_row, last_row] {
      if (!seen.empty()) return;
      for (int row = first_row; row <= last_row; ++row) {
        seen.push_back(screen_testing::row_text(row, 3, 41));
      }
      title = screen_testing::row_text(first_row - 1, 2, 43);
      field_attrs = screen_testing::row_attrs(first_row, 24, 1) + " " +
                    screen_testing::row_attrs(first_row + 1, 24, 1);
      cursor = cur_read();
    });
    console.idle();
  }
  std::string setting(const ParameterField& field) { return std::string(settings.text(field)); }
  // The inside row of the window as text: label at column 0, field at 21.
  static std::string row_of(std::string_view label, std::string_view field) {
    std::string row(label);
    row.resize(21, ' ');
    row += field;
    row.resize(41, ' ');
    return row;
  }

  std::vector<std::string> seen;
  std::string title;
  std::string field_attrs;  // of the first two fields
  CurPos cursor;
};

TEST_F(PrinterDialogTest, NotesPrinterDialogShowsTheSettings) {
  settings.set_text(param::notes_printer_setup, "\033(s16.6H");
  settings.set_text(param::notes_printer_margin, "5");
  look_at(6, 11);
  console.key(keys::Esc);
  EXPECT_EQ(printer_setup_dialog('P', settings), 1);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NE(title.find("[ Notes Printer Setup ]"), std::string::npos) << title;
  EXPECT_EQ(seen[0], row_of("Printer Port", "LPT1"));
  EXPECT_EQ(seen[1], row_of("Printer Name", "UNDEFINED"));
  EXPECT_EQ(seen[2], row_of("Printer Setup String", "<ESC>(s16.6H"));
  EXPECT_EQ(seen[3], row_of("Notes Lines/Page", "60"));
  EXPECT_EQ(seen[4], row_of("Left Margin", "5"));
  EXPECT_EQ(seen[5], row_of("Handles Graphics", "N"));
  // The port field is current: active colour 7, the others 0x70.
  EXPECT_EQ(field_attrs, "07 70");
  EXPECT_EQ(cursor.row, 6);
  EXPECT_EQ(cursor.col, 24);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(setting(param::notes_printer_setup), "\033(s16.6H");
}

TEST_F(PrinterDialogTest, CalendarPrinterDialogHasItsOwnRows) {
  settings.set_text(param::calendar_printer_name, "HP Laserjet");
  look_at(6, 10);
  console.key(keys::Esc);
  printer_setup_dialog('L', settings);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_NE(title.find("[ Calendar Printer Setup ]"), std::string::npos) << title;
  EXPECT_EQ(seen[1], row_of("Printer Name", "HP Laserjet"));
  EXPECT_EQ(seen[3], row_of("Left Margin", "5"));
  EXPECT_EQ(seen[4], row_of("Handles Graphics", "N"));
}

TEST_F(PrinterDialogTest, EachFieldHasItsHelpCategory) {
  std::vector<int> categories;
  kbd_idle_set([&] { categories.push_back(win_help_category()); });
  console.idle();
  for (int field = 0; field < 4; ++field) console.key(keys::ShiftTab).idle();
  console.key(keys::Esc);
  printer_setup_dialog('P', settings);
  // Port, then backwards: graphics, margin, lines, setup string.
  EXPECT_EQ(categories, (std::vector<int>{63, 57, 57, 54, 53}));
}

TEST_F(PrinterDialogTest, LinesPerPageOfZeroBecome66) {
  // Shift-Tab goes to the last field, Up to the margin and the lines.
  console.keys({keys::ShiftTab, keys::Up, keys::Up, keys::Home, 0x1615}).text("0");
  console.key(keys::CtrlEnter);
  EXPECT_EQ(printer_setup_dialog('P', settings), 0);
  EXPECT_EQ(settings.byte(param::notes_printer_lines), 66);
  console.keys({keys::ShiftTab, keys::Up, keys::Up, keys::Home}).text("42").key(keys::CtrlEnter);
  printer_setup_dialog('P', settings);
  EXPECT_EQ(settings.byte(param::notes_printer_lines), 42);
}

TEST_F(PrinterDialogTest, AComPortAsksItsSpeed) {
  std::vector<std::string> list;
  kbd_idle_set([&] {
    if (!list.empty()) return;
    for (int row = 4; row <= 11; ++row) list.push_back(screen_testing::row_text(row, 55, 7));
  });
  // Four letters fill the field: leaving it asks the speed; the name list
  // comes next ("Epson" on ENTER).
  console.text("COM2").idle().keys({keys::Down, keys::Enter, keys::Enter, keys::CtrlEnter});
  EXPECT_EQ(printer_setup_dialog('L', settings), 0);
  ASSERT_EQ(list.size(), 8u);
  EXPECT_NE(list[0].find("Speed"), std::string::npos) << list[0];
  EXPECT_EQ(list[1].substr(1, 5), "300  ");
  EXPECT_EQ(list[2].substr(1, 5), "1200 ");
  EXPECT_EQ(list[5].substr(1, 5), "9600 ");
  EXPECT_EQ(setting(param::calendar_printer_port), "COM2");
  EXPECT_EQ(setting(param::calendar_printer_name), "Epson");
  EXPECT_EQ(setting(param::serial_printer_speed), "2400 ");
  EXPECT_EQ(setting(param::calendar_serial_speed), "1200");
}

TEST_F(PrinterDialogTest, APortNotAcceptedKeepsTheCursorThere) {
  std::vector<int> rows;
  kbd_idle_set([&] { rows.push_back(cur_read().row); });
  // Typed in lower case, the port is upper-cased; "LPT9" is refused, so is
  // COM3 when its speed list is left with ESC.
  console.text("lpt9").idle().key(keys::Enter).idle();
  console.key(keys::Home).text("com3").idle().key(keys::Esc).idle();
  console.key(keys::Esc);
  EXPECT_EQ(printer_setup_dialog('P', settings), 1);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], 6);
  EXPECT_EQ(rows[1], 6);
  EXPECT_EQ(rows[3], 6);
  EXPECT_EQ(setting(param::notes_printer_port), "LPT1");
  EXPECT_EQ(setting(param::serial_printer_speed), "1200");
}

TEST_F(PrinterDialogTest, PortCheckAcceptsTheParallelNamesAsTheyStand) {
  for (const char* port : {"LPT1", "LPT2", "PRN ", "PRN"}) EXPECT_EQ(printer_port_check(port, settings), 0);
  for (const char* port : {"LPT3", "prn", " PRN", "COM5", "", "FILE"})
    EXPECT_EQ(printer_port_check(port, settings), 1) << port;
}

TEST_F(PrinterDialogTest, EpsonFillsTheSetupStringWithByte15) {
  std::vector<std::string> rows;
  kbd_idle_set([&] {
    if (rows.empty()) rows.push_back(screen_testing::row_text(8, 24, 20));
  });
  // ENTER leaves the port; the name list opens on "Epson".
  console.key(keys::Enter).key(keys::Enter).idle().key(keys::CtrlEnter);
  EXPECT_EQ(printer_setup_dialog('P', settings), 0);
  EXPECT_EQ(setting(param::notes_printer_name), "Epson");
  EXPECT_EQ(setting(param::notes_printer_setup), "\x0F");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "<15>" + std::string(16, ' '));
}

TEST_F(PrinterDialogTest, TheNameListTypesTheNameAndItsSetupText) {
  std::vector<std::string> list;
  kbd_idle_set([&] {
    if (list.empty())
      for (int row = 4; row <= 8; ++row) list.push_back(screen_testing::row_text(row, 50, 14));
  });
  console.key(keys::Enter).idle().keys({keys::Down, keys::Enter, keys::CtrlEnter});
  printer_setup_dialog('L', settings);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[1].substr(1, 12), "Epson       ");
  EXPECT_EQ(list[2].substr(1, 12), "HP Laserjet ");
  EXPECT_EQ(list[3].substr(1, 12), "UNDEFINED   ");
  EXPECT_EQ(setting(param::calendar_printer_name), "HP Laserjet");
  EXPECT_EQ(setting(param::calendar_printer_setup), "<Download Font>");

  // UNDEFINED blanks fifteen positions of the setup text and goes Home.
  settings.set_text(param::calendar_printer_setup, std::string(20, 'x'));
  console.key(keys::Enter).keys({keys::End, keys::Enter}).text("ab").key(keys::CtrlEnter);
  printer_setup_dialog('L', settings);
  EXPECT_EQ(setting(param::calendar_printer_name), "UNDEFINED");
  EXPECT_EQ(setting(param::calendar_printer_setup), "ab" + std::string(13, ' ') + "xxxxx");
}

TEST_F(PrinterDialogTest, EscInTheNameListEndsTheForm) {
  console.text("LPT2").key(keys::Enter).key(keys::Esc);
  EXPECT_EQ(printer_setup_dialog('P', settings), 1);
  EXPECT_EQ(setting(param::notes_printer_port), "LPT1");
  EXPECT_EQ(win_count(), 1);
}

TEST_F(PrinterDialogTest, HoweverLeftTheGraphicsAnswerAndTheSetupTextAreKept) {
  // Ten ESC bytes show as fifty characters, cut to the field's twenty.
  settings.set_text(param::notes_printer_setup, std::string(10, '\033'));
  settings.set_byte(param::laser_graphics, 'Y');
  console.key(keys::Esc);
  EXPECT_EQ(printer_setup_dialog('P', settings), 1);
  EXPECT_EQ(setting(param::notes_printer_setup), std::string(4, '\033'));
  EXPECT_EQ(settings.byte(param::laser_graphics), 'N');

  console.keys({keys::ShiftTab}).text("y").key(keys::CtrlEnter);
  EXPECT_EQ(printer_setup_dialog('P', settings), 0);
  EXPECT_EQ(settings.byte(param::laser_graphics), 'Y');
  EXPECT_EQ(settings.byte(param::notes_printer_graphics), 'Y');
  EXPECT_EQ(settings.byte(param::calendar_printer_graphics), 'N');
}

TEST_F(PrinterDialogTest, TheSetupTextIsTypedInTheNotation) {
  // Shift-Tab, then Up three times: the setup string's row.
  console.keys({keys::ShiftTab, keys::Up, keys::Up, keys::Up, keys::Home, 0x1615})
      .text("  <esc>E<12>")
      .key(keys::CtrlEnter);
  printer_setup_dialog('P', settings);
  EXPECT_EQ(setting(param::notes_printer_setup), "\033E\x0C");
}

class PrinterModemSetupTest : public PrinterDialogTest {
 protected:
  void SetUp() override {
    PrinterDialogTest::SetUp();
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, db_index(db, "date & time"), records::parameter_record(settings)), 1);
    db_close(db);
  }
  // The block as the database holds it.
  ParameterRecord stored() {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    EXPECT_EQ(db_find(db, index, records::parameter_key()), 2);
    DbRecord record;
    EXPECT_EQ(db_read(db, index, record, records::kParameterRecordSize), 1);
    db_close(db);
    return records::parameter_block(record);
  }
};

TEST_F(PrinterModemSetupTest, ShowsThePhonePrinterAndTheModem) {
  look_at(4, 11);
  console.key(keys::Esc);
  EXPECT_FALSE(*printer_modem_setup(settings));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_NE(title.find("[ Printer/Modem Setup ]"), std::string::npos) << title;
  EXPECT_EQ(seen[0], row_of("Printer Port", "LPT1"));
  EXPECT_EQ(seen[1], row_of("Printer Name", "UNDEFINED"));
  EXPECT_EQ(seen[2], row_of("Printer Setup String", ""));
  EXPECT_EQ(seen[3], row_of("Print Lines/Page", "60"));
  EXPECT_EQ(seen[4], row_of("Print Left Margin", "5"));
  EXPECT_EQ(seen[5], row_of("Modem Port", "COM2"));
  EXPECT_EQ(seen[6], row_of("Modem Speed", "1200"));
  EXPECT_EQ(seen[7], row_of("Pulse/Tone", "T"));
  // ESC writes nothing; the window stays for the caller to close.
  EXPECT_EQ(win_count(), 2);
  win_close();
}

TEST_F(PrinterModemSetupTest, AcceptedSettingsAreWrittenBack) {
  // From the last field upwards: dial mode, speed, modem port, lines (a
  // filled field moves the cursor on to the next one).
  console.key(keys::ShiftTab).text("p");
  console.keys({keys::Up, keys::Home}).text("2400");
  console.keys({keys::Up, keys::Up, keys::Home}).text("com3");
  console.keys({keys::Up, keys::Up, keys::Up, keys::Home}).text("99");
  console.key(keys::CtrlEnter);
  EXPECT_TRUE(*printer_modem_setup(settings));
  win_close();
  for (const ParameterRecord& block : {settings, stored()}) {
    EXPECT_EQ(block.byte(param::dial_mode), 'P');
    EXPECT_EQ(block.word(param::modem_speed), 2400);
    EXPECT_EQ(block.word(param::modem_port_base), 0x3E8);
    EXPECT_EQ(block.word(param::modem_irq_vector), 0x0C);
    EXPECT_EQ(block.word(param::modem_irq_mask), 0xEF);
    EXPECT_EQ(block.byte(param::phone_printer_lines), 99);
    EXPECT_EQ(block.byte(param::laser_graphics), 'N');
  }
}

TEST_F(PrinterModemSetupTest, OddSpeedsPortsAndNames) {
  settings.set_word(param::modem_port_base, 0x3F8);
  console.key(keys::ShiftTab).keys({keys::Up, keys::Home}).text("1000");
  console.keys({keys::Up, keys::Up, keys::Home}).text("COM9");
  console.keys({keys::Up, keys::Up, keys::Up, keys::Home, 0x1615}).text("0");
  console.key(keys::CtrlEnter);
  EXPECT_TRUE(*printer_modem_setup(settings));
  win_close();
  EXPECT_EQ(settings.word(param::modem_speed), 1200);
  EXPECT_EQ(settings.word(param::modem_port_base), 0x3F8);
  EXPECT_EQ(settings.byte(param::phone_printer_lines), 0);

  // An HP Laserjet phone printer makes the calendar page print its frame.
  console.key(keys::Enter).idle().keys({keys::Down, keys::Enter, keys::CtrlEnter});
  EXPECT_TRUE(*printer_modem_setup(settings));
  win_close();
  EXPECT_EQ(setting(param::phone_printer_name), "HP Laserjet");
  EXPECT_EQ(stored().byte(param::laser_graphics), 'Y');
}

}  // namespace
