// The calendar page of calendar_print.h.
#include "print/calendar_print.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "print/print_job.h"
#include "print/printer_settings.h"
#include "print/soft_font.h"
#include "screen/screen_file.h"

namespace {

// The rectangle saved: screen rows 1-24 and columns 0-78.
constexpr int kTop = 1;
constexpr int kLeft = 0;
constexpr int kBottom = 24;
constexpr int kRight = 78;
// A 4-byte header and two bytes (character, attribute) for each of 24 * 79 cells: 4 + 3792 = 3796.
constexpr std::size_t kWorkFileSize = 4 + 2 * (kBottom - kTop + 1) * (kRight - kLeft + 1);
// Printing starts after the header and the first cell (row 1, column 0).
constexpr std::size_t kFirstPrinted = 6;
// Equal to the width of the saved rectangle, so the shift by one cell stays the same on every
// line.
constexpr int kCellsPerLine = 79;
constexpr int kMarginMost = 80;
constexpr unsigned char kNoteMark = 13;

// Removes the work file when the run ends, however it ends.
class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile() { platform::os().files().remove(kCalendarWorkFile); }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
};

unsigned char ascii_lookalike(unsigned char c) {
  switch (c) {
    case 0xDA:
    case 0xBF:
    case 0xC0:
    case 0xD9: return '*';
    case 0xC4:
    case 0xC2:
    case 0xC1: return '-';
    case 0xB3:
    case 0xC3:
    case 0xB4: return '|';
    case 0xC5: return '+';
    default: return c;
  }
}

// Only ASCII letters change, whatever the locale; code page 437 letters from 0x80 up stay as they
// are.
unsigned char upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The byte printed for the j-th cell read.
unsigned char printed_cell(unsigned char c, int j, bool graphics) {
  if (!graphics) c = ascii_lookalike(c);
  // Sent as it stands, byte 13 would act as a carriage return on the printer.
  if (c == kNoteMark) c = graphics ? 0xDF : '*';
  if (j < kCellsPerLine) {
    // j counts over the whole page, so this touches the first line only. Cell j is screen column j
    // + 1; cell 20 matches neither test and keeps its case.
    if (j > 20) return ' ';
    if (j < 20) return upper(c);
  }
  return c;
}

// Sends the cells as printed lines; false when the user chose Abort.
bool page_print(PrintJob& printer, std::span<const std::uint8_t> cells,
                const std::string& margin, bool graphics) {
  std::string line = margin;
  int on_line = 0;
  int j = 0;
  // Steps over the attribute byte of each cell.
  for (std::size_t at = 0; at < cells.size(); at += 2) {
    // A full line is written only when another cell follows. The 1895 cells make 23 full lines
    // here and a last one of 78 cells after the loop, without a line end, which the caller adds.
    if (on_line == kCellsPerLine) {
      printer.write(line);
      if (printer.aborted()) return false;
      line = "\r\n" + margin;
      on_line = 0;
    }
    line += static_cast<char>(printed_cell(cells[at], j, graphics));
    ++j;
    ++on_line;
  }
  printer.write(line);
  return !printer.aborted();
}

}  // namespace

records::Outcome<> calendar_print(const ParameterRecord& settings, int calendar_window) {
  const std::string margin = margin_blanks(settings.text(param::notes_printer_margin), kMarginMost);
  please_wait_show(settings, calendar_window);

  // Stands before the save, so that each return below removes the file, even one only partly
  // written.
  const WorkFile work_file;
  if (scr_save_region(kTop, kLeft, kBottom, kRight, kCalendarWorkFile) != 0) {
    return records::kGoOn;
  }
  const platform::OsResult<std::vector<std::uint8_t>> saved =
      platform::read_whole_file(platform::os().files(), kCalendarWorkFile, kWorkFileSize,
                                platform::OpenMode::kReadOnlyNoFollow);
  // Without this check the subspan below could start beyond the end of the data.
  if (!saved || saved->size() < kFirstPrinted) {
    return records::kGoOn;
  }

  // Opened only once the cells are in memory: a failed save or read leaves the printer untouched.
  records::Outcome<PrintJob> opened =
      printer_open(settings.text(param::calendar_printer_port),
                   settings.text(param::calendar_serial_speed), PrinterUse::kCalendar);
  if (!opened) return opened.error();
  PrintJob& printer = *opened;
  const bool laserjet = printer_is_laserjet(settings.text(param::calendar_printer_name));
  // Without its font nothing is printed, but the printer is still closed and the program goes on.
  if (laserjet && !soft_font_download(printer, "CALENDAR.FNT", SoftFontVariant::kCalendar)) {
    printer.close();
    return records::kGoOn;
  }
  const bool graphics = settings.byte(param::laser_graphics) == 'Y';
  const std::span<const std::uint8_t> cells = std::span(*saved).subspan(kFirstPrinted);
  // The page ending is sent only after a complete page; an aborted one goes straight to close.
  if (page_print(printer, cells, margin, graphics)) {
    printer.write(laserjet ? "\r\f\033E" : "\r\n\f");
  }
  printer.close();
  return records::kGoOn;
}
