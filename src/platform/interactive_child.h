// A program run on the terminal in this program's place, as a shell is.
//
// The console is suspended (the terminal given back, cleared, the banner
// written on it); while the child runs this program ignores Ctrl-Break
// (SIGINT) and SIGQUIT, so that only the child gets them; the console is
// resumed (the screen shown again whole) however the child ended. The child
// is started through the OS interface (platform::os().processes()) with its
// argument vector and this program's standard streams; SIGTERM and SIGHUP
// meanwhile still raise their flags, which the key reader acts on after.
#pragma once

#include <string_view>

#include "platform/os/process.h"

namespace platform {

ExitStatus interactive_child_run(const ChildCommand& command, std::string_view banner);

}  // namespace platform
