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

class JournalingFileSystem final : public platform::FileSystem {
 public:
  explicit JournalingFileSystem(platform::FileSystem& base) : base_(base) {}

  // The transaction's files open through it from now on.
  void enrol(std::shared_ptr<Transaction> transaction);
  void release(const Transaction* transaction);
  platform::FileSystem& base() { return base_; }

  // An enrolled path opened for reading and writing goes through its
  // transaction; everything else, reading-only opens included (they see
  // the files as they are on the disk), goes to the file system below.
  platform::OsResult<std::unique_ptr<platform::File>> open(const std::string& path,
                                                           platform::OpenMode mode) override;
  platform::OsResult<platform::Done> remove(const std::string& path) override {
    return base_.remove(path);
  }
  bool exists(const std::string& path) override { return base_.exists(path); }
  platform::OsResult<std::unique_ptr<platform::File>> create_exclusive(
      const std::string& path, std::uint32_t permissions) override {
    return base_.create_exclusive(path, permissions);
  }
  platform::OsResult<platform::Done> rename(const std::string& from,
                                            const std::string& to) override {
    return base_.rename(from, to);
  }
  bool is_regular_file(const std::string& path) override { return base_.is_regular_file(path); }
  platform::OsResult<std::string> current_directory() override {
    return base_.current_directory();
  }
  platform::OsResult<platform::Done> change_directory(const std::string& path) override {
    return base_.change_directory(path);
  }
  platform::OsResult<std::vector<std::string>> list_directory(const std::string& path) override {
    return base_.list_directory(path);
  }
  platform::OsResult<platform::Done> link(const std::string& from,
                                          const std::string& to) override {
    return base_.link(from, to);
  }
  platform::OsResult<platform::Done> sync_directory(const std::string& path) override {
    return base_.sync_directory(path);
  }
  platform::LockResult lock(const std::string& path, platform::LockMode mode) override {
    return base_.lock(path, mode);
  }
  platform::LockResult change_lock(const std::string& path, platform::LockMode mode,
                                   int wait_ms) override {
    return base_.change_lock(path, mode, wait_ms);
  }

 private:
  platform::FileSystem& base_;
  std::vector<std::shared_ptr<Transaction>> enrolled_;
};

}  // namespace db
