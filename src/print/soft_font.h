// Sending a font of the font library PLANIFEX.FNT to an HP LaserJet as a
// PCL soft font. The member's bytes (a font descriptor and the characters,
// as the printer takes them) go out unchanged between the commands of its
// variant:
//
//   variant   before the member            after the member
//   phone     ESC "*c0D" (font ID 0)       ESC "*c0D", ESC "*c4F" (temporary),
//                                          ESC "(0X" (font ID 0 as primary font)
//   calendar  ESC "E" (printer reset),     ESC "*c4F", ESC "(52T" (its symbol
//             ESC "*c0D"                   set), ESC "(s0P" (fixed spacing)
//
// The library is looked for in the current directory (the database's after
// start-up), then beside the program, then in the installed data directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/print_job.h"

enum class SoftFontVariant : std::uint8_t { kPhone, kCalendar };

// Loads the member and sends it with its variant's commands. When the
// member cannot be loaded, "Error reading library file" is shown until a
// key is pressed and nothing is sent. False when the print run is to give
// up: the member was not loaded, or the user chose Abort.
bool soft_font_download(PrintJob& channel, std::string_view member_name,
                        SoftFontVariant variant);
