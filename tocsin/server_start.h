// Starting the user's alarm server: the private socket directory, the lock
// that makes it the user's only server, the socket, the pending alarms from
// the state file, then (unless it stays in the foreground) leaving the
// terminal, and the server's loop until a stop signal.
#pragma once

#include <ostream>

namespace tocsin {

// Returns the exit status: 0 when the server ran and stopped, when it went
// into the background, and when one was running already; 1 when it could
// not start.
int server_start(bool foreground, std::ostream& out, std::ostream& err);

}  // namespace tocsin
