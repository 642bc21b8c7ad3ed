// The way out after a fatal error: the terminal is given back first (when a
// terminal console has registered how), then the message goes to standard
// output (the system's fatal messages begin with a line feed) and the
// program ends with the given status.
//
// The file layer knows nothing of terminals: the terminal console registers
// its restore here when it starts, so that every layer above the file layer
// (the database records included) can end the program without linking the
// terminal library.
#pragma once

#include <string_view>

namespace platform {

// Gives the terminal back; safe to run when no terminal is in use.
using TerminalRestore = void (*)();

// Sets what fatal_exit and end_message_write run before they print (null:
// nothing).
void fatal_exit_restore_set(TerminalRestore restore);

// Gives the terminal back, then writes the message to standard output;
// main's last step before it returns the end's status.
void end_message_write(std::string_view message);

[[noreturn]] void fatal_exit(std::string_view message, int status);

}  // namespace platform
