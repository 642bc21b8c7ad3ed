// The question a failed or refused printer write asks: the " Printer error "
// window with " Abort or Retry? (A/R) ", answered with one key read straight
// from the console (no hot keys, no help). A or a sets print_abort and gives
// kAbort: the failed write is dropped and the run stops after it. Any other
// key gives kRetry: the write is made again.
#pragma once

#include <cstdint>

enum class PrinterErrorAnswer : std::uint8_t { kRetry, kAbort };

PrinterErrorAnswer printer_error_ask();
