// Advisory locks on lock files, so that one program at a time changes a
// database while several may read it. A lock lives on an open file of its
// own for as long as its FileLock object, however often the locked program
// opens and closes its other files, and the system drops it when the
// process ends, however it ends (a kill -9 included).
//
// Invariants: a shared lock is held by any number of holders at once, an
// exclusive one by one holder and no shared holder; while an exclusive lock
// is held, its lock file holds the holder's process id as decimal text and a
// line feed, so that a program refused can say who holds it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/error_text.h"
#include "platform/os/result.h"

namespace platform {

enum class LockMode : std::uint8_t {
  kShared,     // for reading: others may read too, nobody may change
  kExclusive,  // for changing: nobody else may hold the lock
};

// Why a lock could not be had.
struct LockRefusal {
  // EWOULDBLOCK: another program holds the lock; anything else: why the
  // lock file cannot be opened or created (EACCES, EROFS, ...).
  int number = 0;
  // The process holding the lock exclusively, when its lock file names a
  // process that is alive; 0 when that cannot be told.
  long holder = 0;

  bool held_by_another() const { return number == EWOULDBLOCK; }
  std::string text() const { return error_text(number); }
};

// A lock held; released when the object goes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The lock taken, or why it could not be.
using LockResult = Result<std::unique_ptr<FileLock>, LockRefusal>;

}  // namespace platform
