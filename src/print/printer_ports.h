// Which device stands for a printer port name:
//
//   port       by default                                       override
//   LPT1       the default print queue, "|lp -o raw" (control   PLANIFEX_LPT1
//              bytes pass unchanged), when lp is on the PATH;
//              else /dev/usb/lp0, else /dev/lp0
//   PRN        as LPT1 (PRN is the first parallel printer)      PLANIFEX_PRN, then
//                                                               PLANIFEX_LPT1
//   LPT2       /dev/usb/lp1, else /dev/lp1                      PLANIFEX_LPT2
//   COM1-COM4  the serial lines /dev/ttyS0 - /dev/ttyS3         PLANIFEX_COM1 ...
//
// An override is a path (a device, or a file that output is appended to)
// or "|command" (output piped into the command, started with the words of
// the text as its argument vector, never through a shell); an empty one
// counts as not set. A COM port's own device is never created: only an
// override's path may be a file that does not exist yet. Port names are taken without regard to
// letter case, as the printer devices' names always were. A name that is none of these stands for
// no device: nothing is opened for it (it never becomes a file of that name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PrinterTarget {
  enum class Kind : std::uint8_t {
    kNone,    // no device for the name
    kOutput,  // a path or "|command" for Devices::open_output
    kSerial,  // a COM port's path: a serial line when it is a terminal
              // device, else a path output is appended to
  };
  Kind kind = Kind::kNone;
  std::string target;
  bool from_override = false;  // the target is the environment's
};

// The COM port number 1-4 of a port name, 0 for any other name.
int printer_com_number(std::string_view port);

// The device of a port name, from the environment and the files in use.
PrinterTarget printer_target(std::string_view port);
