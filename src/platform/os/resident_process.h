// What a program that stays resident for its user needs of its own process:
// its user, leaving the terminal it was started from, being asked to stop
// by a signal, and whether its output goes to a terminal.
//
// The stop signals (SIGINT, SIGTERM, SIGHUP) only set a flag, which the
// program looks at in normal code, and write a byte to a pipe that a wait
// can watch; their handlers are installed without SA_RESTART, so a wait in
// progress returns early. SIGPIPE is ignored.
#pragma once

#include <cstdint>

#include "platform/os/os_error.h"

namespace platform {

// The real user id of the process.
std::uint32_t own_user_id();
// The process id.
std::int64_t own_process_id();

enum class Detached : std::uint8_t {
  kParent,  // the caller goes on as the original process; the child runs
  kChild,   // the caller goes on as the detached child
};

// Splits the process in two. The child leaves the terminal and its session
// (a session of its own), makes "/" its current directory and reads and
// writes /dev/null on its standard streams; the parent keeps everything.
// Everything open stays open in both (a listening socket, a lock).
// Standard output and error are flushed first, so nothing buffered is
// written twice. *child_pid, when given, gets the child's process id in the
// parent.
// The error (nothing changed) when the process cannot be split.
OsResult<Detached> detach_from_terminal(std::int64_t* child_pid = nullptr);

void stop_signals_install();
// True once a stop signal arrived.
bool stop_requested();
// A descriptor that becomes readable once a stop signal arrived (the
// handler writes to a pipe), so that a wait without end sees it even when
// it came just before the wait began; -1 before stop_signals_install.
int stop_signal_descriptor();
// For tests: as if a stop signal had arrived, or none.
void stop_request_simulate(bool requested);

// True when the process's standard output is a terminal.
bool standard_output_is_terminal();

}  // namespace platform
