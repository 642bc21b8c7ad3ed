// Routing the files of open databases through their transactions.
#include "db/journaling_file_system.h"

#include <algorithm>

namespace db {

void JournalingFileSystem::enrol(std::shared_ptr<Transaction> transaction) {
  enrolled_.push_back(std::move(transaction));
}

// Matches by address, so a pointer that was never enrolled changes nothing; only this list's share
// of the transaction is let go.
void JournalingFileSystem::release(const Transaction* transaction) {
  std::erase_if(enrolled_, [&](const auto& t) { return t.get() == transaction; });
}

platform::OsResult<std::unique_ptr<platform::File>> JournalingFileSystem::open(
    const std::string& path, platform::OpenMode mode) {
  if (mode == platform::OpenMode::kReadWrite) {
    for (const auto& t : enrolled_) {
      // The first owner's answer is final: a failed open is not tried again on base_.
      if (t->owns(path)) return t->open(path);
    }
  }
  return base_.open(path, mode);
}

}  // namespace db
