// Giving the terminal back from inside a signal handler, for the signals
// that end the program at once (SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and their
// like, SIGABRT and, outside sanitizer builds, the crash signals): the
// handler writes the bytes that leave the terminal's modes of the program
// (alternate screen, mouse reports, hidden cursor) and puts back the
// terminal's line modes as they were before the program took them (echo,
// canonical input), with async-signal-safe calls only, then lets the signal
// end the program as it would have.
//
// The terminal console registers what to restore when it takes the terminal
// and clears it when it gives the terminal back.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

void signals_emergency_restore_set(int output_fd, std::string_view bytes, int input_fd,
                                   const termios& modes);
void signals_emergency_restore_clear();

}  // namespace platform
