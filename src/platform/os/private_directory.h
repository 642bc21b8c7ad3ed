// Directories that belong to one user alone: what a resident program needs
// to keep its socket and its files where no other user can reach or replace
// them.
//
// A directory counts as private when it is a real directory (a symbolic
// link of that name is refused, not followed), owned by the user, and
// neither group nor others have any access to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/os_error.h"

namespace platform {

// Checks that the directory is private to the user; else what is wrong
// with it, as a phrase ("does not exist", "belongs to another user", ...)
// with the error number behind it (the system's, or EPERM for a directory
// that is there but not private).
Result<Done, Refusal> private_directory_check(const std::string& path, std::uint32_t uid);

// Makes the directory with mode 0700 when it does not exist (its parent
// must), then checks it as above.
Result<Done, Refusal> private_directory_make(const std::string& path, std::uint32_t uid);

// Makes every directory of the absolute path that does not exist yet, each
// with mode 0700 (as the XDG base directories ask); directories already
// there are left as they are. The error when one cannot be made (EINVAL
// for a relative path, ENOTDIR when the path ends in no directory).
OsResult<Done> directories_make(const std::string& path);

}  // namespace platform
