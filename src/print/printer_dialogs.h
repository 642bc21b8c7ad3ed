// The printer settings dialogs.
//
// Both edit the settings they are given.
//
// printer_setup_dialog: the notes printer (kind 'P') or the calendar
// printer ('L'), in a window at rows 5-12, columns 2-44 (wide enough for the
// setup string's 20 positions after column 21):
//
//   row  label                                   template               help
//   0    "Printer Port"                          "****" (upper case)    63
//   1    "Printer Name"                          "***************"      52
//   2    "Printer Setup String"                  "********************" 53
//   3    "Notes Lines/Page" (notes) /            "**"                   54
//        "Left Margin" (calendar)
//   4    "Left Margin" (notes only)              "**"                   57
//   5/4  "Handles Graphics"                      "<YyNn>" (upper case)  57
//
// However the form is left, the answer in "Handles Graphics" becomes the
// printer's graphics answer and laser_graphics, the setup text (without
// leading and trailing blanks) becomes the setup string, and for the notes
// printer the lines per page become the number typed, or 66 when that is 0,
// negative or 256 and above. The port, name and margin are kept as the
// fields show them. The caller writes the parameter record back.
//
// printer_modem_setup: the phone printer and the modem, in a window at rows
// 3-12, columns 2-44 titled "[ Printer/Modem Setup ]", fields "Printer
// Port" (help 0), "Printer Name" (52), "Printer Setup String" (53), "Print
// Lines/Page" (54), "Print Left Margin" (57), "Modem Port" (55), "Modem
// Speed" (56), "Pulse/Tone" ("<pPtT>", upper case, help 0). ESC changes
// nothing. Accepted: the dial mode; the setup string; the modem speed
// (1200 unless 600, 1200, 2400, 4800 or 9600 was typed); a modem port typed
// as COM1 to COM4 in any case sets the port address and its interrupt
// vector and mask (any other text leaves them); the phone printer's lines
// per page (the low 8 bits of the number typed); laser_graphics 'Y' when
// the name begins "HP Laserjet"; then the parameter record is written back.
// The window stays open for the caller to close.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

// Returns form_read's answer: 0 accepted, 1 ESC.
int printer_setup_dialog(char kind, ParameterRecord& settings);

// True when the settings were accepted and written back; the program's end
// when they cannot be written.
records::Outcome<bool> printer_modem_setup(ParameterRecord& settings);
