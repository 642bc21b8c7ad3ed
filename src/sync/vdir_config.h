// Where the calendar's vdir is: --vdir DIR on the command line, else the
// line "vdir = PATH" of the user's configuration file
// ($XDG_CONFIG_HOME/planifex/planifex.conf, else
// ~/.config/planifex/planifex.conf; a leading "~/" is the home directory).
// The file holds "key = value" lines; blank lines and lines that begin with
// "#" are passed over, and so are keys this program does not know. The
// sync's state and the texts it deleted are kept beside the database.
#pragma once

#include <optional>
#include <string>

#include "platform/os/environment.h"
#include "sync/vdir_sync.h"

namespace calsync {

// The configuration file's path.
std::string config_file_path(platform::Environment& environment);

// The vdir the configuration file names; nothing when it names none.
std::optional<std::string> vdir_configured(platform::Environment& environment);

// A sync request of the database in records::database_directory() with the
// vdir (made absolute against the current directory).
VdirSyncRequest vdir_request(const std::string& vdir);

// The restore file of the database in records::database_directory().
std::string restore_file_path();

}  // namespace calsync
