// One program at a time changes a database, several may read it: an
// advisory lock on its lock file NAME.LCK beside NAME.DB and NAME.IDX
// (platform/os/file_lock.h). The engine itself opens and closes databases
// freely; a program takes the lock for as long as it works on a database
// (planifex for its whole run, planifex-db for one command), shared to read,
// exclusive to change. The lock file stays; only the lock goes when its
// holder ends, however it ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_lock.h"

namespace db {

// The lock of database NAME, taken without waiting through the engine's
// file system; null when it cannot be had (refusal says why; a name that
// gives no path is refused with EINVAL). *path gets the lock file's path.
std::unique_ptr<platform::FileLock> database_lock(std::string_view name, platform::LockMode mode,
                                                  platform::LockRefusal& refusal,
                                                  std::string* path = nullptr);

}  // namespace db
