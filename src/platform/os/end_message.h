// The last words of the program: main gives the terminal back (when a
// terminal console has registered how), then writes the end's message to
// standard output (the system's fatal messages begin with a line feed), and
// returns the end's status. Nothing below main ends the program.
//
// The file layer knows nothing of terminals: the terminal console registers
// its restore here when it starts, so that main can give the terminal back
// before it writes, without every layer linking the terminal library.
#pragma once

#include <string_view>

namespace platform {

// Gives the terminal back; safe to run when no terminal is in use.
using TerminalRestore = void (*)();

// Sets what end_message_write runs before it writes (null: nothing).
void end_message_restore_set(TerminalRestore restore);

// Gives the terminal back, then writes the message to standard output and
// flushes it.
void end_message_write(std::string_view message);

}  // namespace platform
