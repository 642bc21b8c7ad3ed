// Taking a database's lock.
#include "db/db_lock.h"

#include "db/db_engine.h"
#include "db/db_names.h"
#include "platform/os/os.h"

namespace db {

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
  return files.lock(*lock_path, mode, refusal);
}

}  // namespace db
