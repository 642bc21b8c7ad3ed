// The database's files in the current directory, the refusal of files that
// cannot be used, and the run's lock.
#include "main/database_access.h"

#include <cerrno>
#include <memory>

#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "records/database_place.h"

namespace {

// Both fields are set together once a lock is taken and emptied together by assigning a fresh
// RunLock, which destroys the owned FileLock.
struct RunLock {
  std::string path;  // the lock file's
  std::unique_ptr<platform::FileLock> lock;
};

RunLock& run_lock() {
  static RunLock held;
  return held;
}

// The lock goes as it goes at the end of a run.
const platform::StateReset lock_state([] { run_lock() = RunLock{}; });

// Only ENOENT counts as absent. Any other error, such as EACCES, gives kUnknown, so a file that
// cannot be looked at is not taken for a missing one and replaced by a new database. `error` is 0
// when the file is there.
FilePresence presence(const std::string& path, int& error) {
  const auto present = platform::path_present(platform::os().files(), path);
  error = present ? 0 : present.error().number;
  if (present) return FilePresence::kThere;
  return error == ENOENT ? FilePresence::kAbsent : FilePresence::kUnknown;
}

records::ProgramEnd cannot_use(const std::string& path, int error) {
  return {"\nCannot open " + path + ": " + platform::error_text(error) + "\n", 1};
}

}  // namespace

DatabaseFiles database_files(std::string_view name) {
  DatabaseFiles files;
  // When no path can be formed, the bare name stands in, so later messages still have something to
  // name.
  files.data_path = records::database_path(name, ".DB").value_or(std::string(name));
  files.index_path = records::database_path(name, ".IDX").value_or(std::string(name));
  files.data = presence(files.data_path, files.data_error);
  files.index = presence(files.index_path, files.index_error);
  return files;
}

records::Outcome<> database_files_usable_or_end(const DatabaseFiles& files) {
  platform::FileSystem& fs = platform::os().files();
  const std::pair<const std::string*, FilePresence> each[] = {{&files.data_path, files.data},
                                                              {&files.index_path, files.index}};
  const int errors[] = {files.data_error, files.index_error};
  for (int i = 0; i < 2; ++i) {
    const auto [path, state] = each[i];
    if (state == FilePresence::kUnknown) return cannot_use(*path, errors[i]);
    // An absent file is passed over, so two absent files end in kGoOn and the caller can create
    // the database.
    if (state != FilePresence::kThere) continue;
    // Opened only to learn whether reading and writing are allowed, then closed at once with
    // nothing written.
    auto file = fs.open(*path, platform::OpenMode::kReadWrite);
    if (!file) return cannot_use(*path, file.error().number);
    (void)(*file)->close();
  }
  return records::kGoOn;
}

records::Outcome<> database_lock_for_run(std::string_view name) {
  RunLock& held = run_lock();
  const std::string path = records::database_path(name, ".LCK").value_or(std::string(name));
  // The path is compared too, so a repeated call, as after a condense, keeps the lock, while a
  // changed directory takes a new one.
  if (held.lock && held.path == path) return records::kGoOn;
  // The old lock goes before the new one is tried; after a refusal the run holds none.
  held = RunLock{};
  platform::LockRefusal refusal;
  auto lock = records::database_lock(name, platform::LockMode::kExclusive, refusal);
  if (!lock) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    if (refusal.held_by_another()) {
      // A holder of 0 means no process number to show.
      const std::string by = refusal.holder != 0 ? "by process " + std::to_string(refusal.holder)
                                                 : std::string("by another program");
      return records::ProgramEnd{
          "\nThe calendar in " + directory + " is already open, " + by + ".\n", 1};
    }
    return records::ProgramEnd{
        "\nCannot lock the calendar in " + path + ": " + platform::error_text(refusal.number) + "\n",
        1};
  }
  held.path = path;
  held.lock = std::move(lock);
  return records::kGoOn;
}
