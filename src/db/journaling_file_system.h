// The file system the engine works through: it passes everything to the
// file system below, except that the two files of an open database are
// opened through that database's transaction (transaction.h), so that the
// data file layer and the buffer pool read and write them without knowing
// of the journal.
//
// Invariants: a path belongs to at most one enrolled transaction; a
// transaction stays enrolled from its database's opening to its closing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/transaction.h"
#include "platform/os/file_system.h"

namespace db {

class JournalingFileSystem final : public platform::ForwardingFileSystem {
 public:
  explicit JournalingFileSystem(platform::FileSystem& base) : ForwardingFileSystem(base) {}

  // The transaction's files open through it from now on.
  void enrol(std::shared_ptr<Transaction> transaction);
  void release(const Transaction* transaction);

  // An enrolled path opened for reading and writing goes through its
  // transaction; everything else, reading-only opens included (they see
  // the files as they are on the disk), goes to the file system below.
  platform::OsResult<std::unique_ptr<platform::File>> open(const std::string& path,
                                                           platform::OpenMode mode) override;

 private:
  std::vector<std::shared_ptr<Transaction>> enrolled_;
};

}  // namespace db
