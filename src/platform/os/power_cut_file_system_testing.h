// Test support: a file system that cuts the power in the middle of the
// program's work, keeping only what the program made durable. It watches
// one directory: the files there are taken as on the disk when watching
// begins; from then on it remembers, for each file, the bytes its last
// sync() made durable, and for the directory the names its last
// sync_directory() made durable. Every step of the program (a write, a
// truncation, a sync, a file created, removed, renamed or linked, a
// directory synced) is counted; at the cut, before the step after the n-th
// takes effect, the directory is put back to what a machine that lost its
// power would show:
//   - a name created, removed, renamed or linked since the last sync of the
//     directory is as it was at that sync;
//   - a file holds the bytes of its last sync, and of what was written to it
//     since: nothing (kDrop), or every second write in the order made, the
//     last of those cut to its first half (kTear: the disk wrote some
//     sectors, not in the program's order).
// From then on every step fails with EIO; reads see the directory as the
// cut left it. Files outside the directory pass through untouched.
//
// Invariants: a byte survives a cut unsynced only with kTear; a name's
// change survives it only when its directory was synced after it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/file_system.h"

namespace platform::testing {

class PowerCutFileSystem final : public ForwardingFileSystem {
 public:
  enum class Cut { kDrop, kTear };

  // Watches `directory` (absolute, or relative to the base's current
  // directory), its files as they are now taken as durable.
  PowerCutFileSystem(FileSystem& base, const std::string& directory);

  // The power goes before the step after the n-th from now; negative:
  // never.
  void cut_after(std::int64_t n, Cut how);
  // The power goes now (when it has not gone yet).
  void cut_now();
  bool cut() const { return cut_; }
  std::int64_t steps() const { return steps_; }

  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
  OsResult<Done> remove(const std::string& path) override;
  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override;
  OsResult<Done> rename(const std::string& from, const std::string& to) override;
  OsResult<Done> link(const std::string& from, const std::string& to) override;
  OsResult<Done> sync_directory(const std::string& path) override;

  // For the files it opens.
  struct Change {
    bool truncation = false;
    std::uint64_t offset = 0;  // the new length of a truncation
    std::vector<std::uint8_t> bytes;
  };
  struct Content {
    std::vector<std::uint8_t> durable;
    std::vector<Change> since;  // in the order made
  };
  // Whether the next step may take effect; false once the power is cut.
  bool step();
  Content& content(std::size_t id) { return contents_[id]; }

 private:
  // The directory's absolute path, "." and trailing slashes taken out.
  std::string absolute_directory(const std::string& path);
  // The path's name in the watched directory; empty when it lies outside.
  std::string watched_name(const std::string& path);
  std::size_t new_content(std::vector<std::uint8_t> durable = {});
  OsResult<std::unique_ptr<File>> wrapped(OsResult<std::unique_ptr<File>> opened,
                                          const std::string& name, bool fresh);
  void power_off();

  std::string directory_;
  std::vector<Content> contents_;
  std::map<std::string, std::size_t> names_;          // as the program sees them
  std::map<std::string, std::size_t> durable_names_;  // as the disk holds them
  std::int64_t steps_ = 0;
  std::int64_t limit_ = -1;
  Cut how_ = Cut::kDrop;
  bool cut_ = false;
};

}  // namespace platform::testing
