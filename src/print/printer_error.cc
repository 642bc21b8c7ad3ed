// The " Printer error " window: rows 10-13, columns 25-60, double border in
// red, white inside, the title centred in yellow; the question at inside row
// 1 with the cursor after it.
#include "print/printer_error.h"

#include "print/print_abort.h"
#include "screen/cursor.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

constexpr int kTitleAttr = 0x0E;
constexpr int kTextAttr = 15;
constexpr int kBorderAttr = 4;

// Closes the window on every way out, a key read that throws included.
class ErrorWindow {
 public:
  ErrorWindow() : handle_(win_open(10, 25, 13, 60, kBorderDouble, kBorderAttr, kTextAttr)) {}
  ~ErrorWindow() {
    if (handle_ != 0 && win_activate(handle_) == kWinOk) win_close();
  }
  ErrorWindow(const ErrorWindow&) = delete;
  ErrorWindow& operator=(const ErrorWindow&) = delete;

 private:
  int handle_;
};

}  // namespace

PrinterErrorAnswer printer_error_ask() {
  int key = 0;
  {
    ErrorWindow window;
    win_title(" Printer error ", kTitleCentre, kTitleAttr);
    cur_show();
    win_print_at(1, 0, kTextAttr, " Abort or Retry? (A/R) ");
    win_goto(1, 23);
    key = bios_read_key();
    cur_hide();
  }
  if (key == 'A' || key == 'a') {
    print_abort() = 1;
    return PrinterErrorAnswer::kAbort;
  }
  return PrinterErrorAnswer::kRetry;
}
