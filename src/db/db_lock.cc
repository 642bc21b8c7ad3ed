// Taking a database's lock.
#include "db/db_lock.h"

#include "db/db_engine.h"
#include "db/db_names.h"
#include "db/transaction.h"
#include "platform/os/os.h"

namespace db {

// Both functions turn the name into its .LCK path and ask the engine's file system for the lock,
// or the platform's when the engine has none set. The caller owns the returned lock; on null,
// refusal holds the reason. database_lock fills in *path before trying, so a refused caller can
// still name the file.
std::unique_ptr<platform::FileLock> database_lock(std::string_view name, platform::LockMode mode,
                                                  platform::LockRefusal& refusal,
                                                  std::string* path) {
  const auto lock_path = database_path(name, ".LCK");
  if (!lock_path) {
    refusal = platform::LockRefusal{EINVAL, 0};
    return nullptr;
  }
  if (path != nullptr) *path = *lock_path;
  auto& e = database_state();
  platform::FileSystem& files = e.files != nullptr ? *e.files : platform::os().files();
  auto lock = files.lock(*lock_path, mode);
  if (!lock) {
    refusal = lock.error();
    return nullptr;
  }
  refusal = platform::LockRefusal{};
  return std::move(*lock);
}

std::unique_ptr<platform::FileLock> database_read_lock(std::string_view name,
                                                       platform::LockRefusal& refusal) {
  refusal = platform::LockRefusal{};
  const auto lock_path = database_path(name, ".LCK");
  if (!lock_path) {
    refusal = platform::LockRefusal{EINVAL, 0};
    return nullptr;
  }
  auto& e = database_state();
  platform::FileSystem& files = e.files != nullptr ? *e.files : platform::os().files();
  auto lock = files.change_lock(*lock_path, platform::LockMode::kShared, kChangeLockWaitMs);
  if (lock) return std::move(*lock);
  refusal = lock.error();
  // A missing lock file or missing lock support becomes number 0, which lets the caller tell
  // "nothing to wait for" from a real refusal, though both return null.
  if (refusal.number == ENOENT || refusal.number == ENOSYS) refusal.number = 0;
  return nullptr;
}

}  // namespace db
