// Printing the telephone list on the phone printer (phone_printer_port, its
// name, setup string, margin and lines per page, serial_printer_speed).
//
// The printed list, for every phone entry in index order:
//   - its lines that are not empty once their leading and trailing blanks
//     are gone, in the order name, address 1 to 3, telephone, each as the
//     margin's blanks (at least one), the text and CR LF;
//   - then CR LF once more (an entry with no line prints nothing at all).
// An entry that would take the page past its lines per page begins a new
// page with a form feed (0x0C), unless the page holds nothing yet. After the
// last entry come a form feed and ESC "E" (printer reset).
//
// Before the list: for a printer whose name begins "HP" (any case) the font
// PHONE.FNT of the font library is sent as a soft font; for any other the
// setup string. A font that cannot be loaded ends the run before anything
// is printed.
#pragma once

#include <functional>
#include <string_view>

#include "core/parameter_record.h"
#include "records/store_ends.h"
#include "records/phone_store.h"

struct PhonePrintLayout {
  int margin = 1;           // blanks before every line
  int lines_per_page = 60;  // lines a page takes
};

// The layout of the phone printer's settings: the margin is the number in
// phone_printer_margin, at least 1.
PhonePrintLayout phone_print_layout(const ParameterRecord& settings);

// Writes the list of the store's phone entries, from the first, through
// write, which answers false when it did not take the bytes; the list ends
// there. False when it ended so; the closing form feed and ESC "E" are not
// written by it.
bool phone_list_write(records::PhoneStore& store, const PhonePrintLayout& layout,
                      const std::function<bool(std::string_view)>& write);

// Prints every phone entry of the store on the phone printer (see above).
// Nothing more is written after a write the user answered with Abort; a
// write that fails otherwise (the printer is not open) ends the list,
// and the closing form feed and ESC "E" are still sent. The printer is
// closed on return; the store stays open, standing after the last entry
// printed. Gives back the program's end when the printer's serial speed is
// none of the five.
records::Outcome<> phone_print(records::PhoneStore& store, const ParameterRecord& settings);

// The closing of a printed list: a form feed, ESC "E".
inline constexpr std::string_view kPhoneListEnd =
    "\x0C\x1B"
    "E";
