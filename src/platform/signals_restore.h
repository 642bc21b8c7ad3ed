// What a fault gives back from inside its signal handler before the signal
// ends the program at once (SIGABRT, SIGTRAP and SIGSYS and, outside
// sanitizer builds, SIGSEGV, SIGBUS, SIGFPE and SIGILL, when the program
// raised them itself; the same signals sent from outside end it as SIGTERM
// does). With async-signal-safe calls only, the handler
// - writes the bytes that leave the terminal's modes of the program
//   (alternate screen, mouse reports, hidden cursor) and puts back the
//   terminal's line modes as they were before the program took them (echo,
//   canonical input);
// - writes the note being edited, read from the editor's own buffer (never
//   from the database), to a new rescue file in the first of the
//   directories where one can be made: first_name, or when a file has that
//   name numbered_stem + ".E01" to ".E99", never over another file or
//   through a link, permissions 0600,
//   synced; in the form of a note's export file (one UTF-8 line per row of
//   row_width code page 437 characters, the blanks at its ends removed, the
//   rows after the last that holds anything left out, a zero byte read as a
//   blank); and says where on standard error;
// then lets the signal end the program as it would have.
//
// The terminal console registers what to restore when it takes the terminal
// and clears it when it gives the terminal back; the note editor registers
// its buffer while it is open and clears it before the buffer goes.
#pragma once

#include <termios.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

void signals_emergency_restore_set(int output_fd, std::string_view bytes, int input_fd,
                                   const termios& modes);
void signals_emergency_restore_clear();

// The text must stay where it is until cleared; names of up to 63 bytes and
// rows of up to 256 characters are taken (others register nothing), and
// the first two directories of up to 1023 bytes (an empty one is passed
// over).
void signals_fault_rescue_set(std::span<const char> text, std::size_t row_width,
                              std::span<const std::string> directories,
                              std::string_view first_name, std::string_view numbered_stem);
void signals_fault_rescue_clear();

}  // namespace platform
