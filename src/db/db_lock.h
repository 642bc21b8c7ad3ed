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

// The read lock of database NAME, held while a program that does not hold
// its lock reads it: the change lock of NAME.LCK taken shared, waiting up
// to kChangeLockWaitMs (db/transaction.h) for a commit to end. Null with
// refusal.number 0 when there is nothing to wait for (no lock file: no
// program that changes the database has run there; or a file system
// without locks); null with the reason otherwise.
std::unique_ptr<platform::FileLock> database_read_lock(std::string_view name,
                                                       platform::LockRefusal& refusal);

}  // namespace db
