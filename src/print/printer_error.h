// The question a failed or refused printer write asks: the " Printer error "
// window with " Abort or Retry? (A/R) ", answered with one key read straight
// from the console (no hot keys, no help). A or a gives kAbort: the caller
// drops the failed write and the run stops after it. Any other key gives
// kRetry: the caller makes the write again.
#pragma once

#include <cstdint>

enum class PrinterErrorAnswer : std::uint8_t { kRetry, kAbort };

PrinterErrorAnswer printer_error_ask();
