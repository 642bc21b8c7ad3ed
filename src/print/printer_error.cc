// The " Printer error " window: rows 10-13, columns 25-60, double border in
// red, white inside, the title centred in yellow; the question at inside row
// 1 with the cursor after it.
#include "print/printer_error.h"

#include "screen/cursor.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

constexpr int kTitleAttr = 0x0E;
constexpr int kTextAttr = 15;
constexpr int kBorderAttr = 4;

}  // namespace

PrinterErrorAnswer printer_error_ask() {
  int key = 0;
  {
    WindowGuard window(win_open(10, 25, 13, 60, kBorderDouble, kBorderAttr, kTextAttr));
    win_title(" Printer error ", kTitleCentre, kTitleAttr);
    cur_show();
    win_print_at(1, 0, kTextAttr, " Abort or Retry? (A/R) ");
    win_goto(1, 23);
    key = bios_read_key();
    cur_hide();
  }
  if (key == 'A' || key == 'a') return PrinterErrorAnswer::kAbort;
  return PrinterErrorAnswer::kRetry;
}
