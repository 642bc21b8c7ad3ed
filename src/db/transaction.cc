// Commits with a rollback journal, and playing a journal back.
#include "db/transaction.h"

#include <cerrno>
#include <limits>


namespace db {
namespace {

using journal::kLengthKept;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A file of a transaction: reads and writes go through its pending changes.
class TransactionFile final : public platform::File {
 public:
  TransactionFile(std::shared_ptr<Transaction> owner, std::size_t number)
      : owner_(std::move(owner)), number_(number) {}
  ~TransactionFile() override { close(); }

  platform::OsResult<platform::Done> read_at(std::uint64_t offset,
                                             std::span<std::uint8_t> out) override {
    PendingFile* file = open_member();
    if (file == nullptr || !file->read(offset, out)) return error_now();
    return platform::Done{};
  }
  platform::OsResult<platform::Done> write_at(std::uint64_t offset,
                                              std::span<const std::uint8_t> data) override {
    PendingFile* file = open_member();
    if (file == nullptr || owner_->failed()) return error_now();
    if (file->write(offset, data)) return platform::Done{};
    owner_->fail_with(file->error());
    return error_now();
  }
  platform::OsResult<std::uint64_t> size() override {
    PendingFile* file = open_member();
    const std::int64_t length = file != nullptr ? file->length() : -1;
    if (length < 0) return error_now();
    return static_cast<std::uint64_t>(length);
  }
  platform::OsResult<platform::Done> close() override {
    if (!owner_) return platform::Done{};
    const bool closed = owner_->close_member(number_);
    const platform::OsError error = error_now();
    owner_.reset();
    if (!closed) return error;
    return platform::Done{};
  }
  platform::OsResult<platform::Done> sync() override {
    if (!owner_ || !owner_->commit()) return error_now();
    return platform::Done{};
  }

 private:
  // The error of the call that failed: the transaction's, else the file's.
  platform::OsError error_now() const {
    if (!owner_) return {EBADF};
    if (owner_->error() != 0) return {owner_->error()};
    const PendingFile* file = owner_->member(number_);
    return {file != nullptr ? file->error() : EBADF};
  }
  PendingFile* open_member() { return owner_ ? owner_->member(number_) : nullptr; }

  std::shared_ptr<Transaction> owner_;
  std::size_t number_;
};

}  // namespace

Transaction::Transaction(platform::FileSystem& files, std::string journal_path,
                         std::string identity_path, std::optional<IdentityRecord> identity,
                         std::vector<std::string> paths, bool syncs)
    : files_(files),
      journal_path_(std::move(journal_path)),
      identity_path_(std::move(identity_path)),
      identity_(identity),
      directory_(directory_of(journal_path_)),
      paths_(std::move(paths)),
      members_(paths_.size()),
      syncs_(syncs) {}

bool Transaction::owns(const std::string& path) const {
  for (const std::string& p : paths_)
    if (p == path) return true;
  return false;
}

platform::OsResult<std::unique_ptr<platform::File>> Transaction::open(const std::string& path) {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i] != path) continue;
    if (members_[i]) return platform::OsError{EBUSY};  // one open file per path
    auto file = files_.open(path, platform::OpenMode::kReadWrite);
    if (!file) return file;
    members_[i] = std::make_unique<PendingFile>(std::move(*file));
    return std::unique_ptr<platform::File>(
        std::make_unique<TransactionFile>(shared_from_this(), i));
  }
  return platform::OsError{ENOENT};
}

bool Transaction::changed() const {
  for (const auto& m : members_)
    if (m && m->changed()) return true;
  return false;
}

void Transaction::fail_with(int error) {
  if (!failed_) error_ = error != 0 ? error : EIO;
  failed_ = true;
  for (auto& m : members_)
    if (m) m->drop_changes();
}

void Transaction::abandon() {
  for (auto& m : members_)
    if (m) m->drop_changes();
  failed_ = true;
}

bool Transaction::close_member(std::size_t number) {
  bool ok = !changed() || commit();
  if (members_[number]) {
    if (const auto closed = members_[number]->file().close(); !closed && ok) {
      fail_with(closed.error().number);
      ok = false;
    }
    members_[number].reset();
  }
  return ok;
}

platform::OsResult<platform::Done> Transaction::write_journal(
    const std::vector<std::uint8_t>& bytes) {
  // A journal left by another run was played back when the database
  // opened; anything of that name now is stale.
  (void)files_.remove(journal_path_);
  auto journal = files_.create_exclusive(journal_path_, 0600);
  if (!journal) return journal.error();
  platform::OsResult<platform::Done> written = (*journal)->write_at(0, bytes);
  if (written && syncs_) written = (*journal)->sync();
  const auto closed = (*journal)->close();
  if (!written) return written;
  if (!closed) return closed;
  if (!syncs_) return platform::Done{};
  return files_.sync_directory(directory_);
}

bool Transaction::put_back(const journal::Contents& contents) {
  bool ok = true;
  for (const journal::Entry& e : contents.entries) {
    PendingFile* m = members_[e.file].get();
    ok = m->file().write_at(e.offset, e.bytes) && ok;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (!members_[i]) continue;
    ok = members_[i]->file().truncate(contents.lengths[i]) && ok;
    ok = (!syncs_ || members_[i]->file().sync()) && ok;
  }
  return ok;
}

platform::OsResult<platform::Done> Transaction::remove_journal() {
  if (auto removed = files_.remove(journal_path_); !removed || !syncs_) return removed;
  return files_.sync_directory(directory_);
}

bool Transaction::commit() {
  if (failed_) return false;
  if (!changed()) return true;
  // Other programs read between commits, never during one: the change lock
  // of the database's lock file (NAME.LCK beside NAME.JNL), when there is
  // one, is held from the journal's first byte to its removal.
  const std::string lock_path =
      journal_path_.substr(0, journal_path_.size() - std::string_view(".JNL").size()) + ".LCK";
  const auto change_lock =
      files_.change_lock(lock_path, platform::LockMode::kExclusive, kChangeLockWaitMs);
  if (!change_lock && change_lock.error().number != ENOENT &&
      change_lock.error().number != ENOSYS) {
    fail_with(change_lock.error().number);
    return false;
  }
  if (!identity_) {
    // A database made before identity files, or whose file was lost: it
    // gets one before its first journal names it.
    const auto made = make_identity(files_, identity_path_, 0, syncs_);
    if (!made) {
      fail_with(made.error().number);
      return false;
    }
    identity_ = *made;
  }
  journal::Contents contents;
  contents.identity = identity_->identity;
  contents.commit = identity_->commit + 1;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    PendingFile* m = members_[i].get();
    const std::int64_t length = m != nullptr ? m->stored_length() : -1;
    const std::int64_t after = m != nullptr ? m->length() : -1;
    const bool known = length >= 0 && after >= 0;
    contents.lengths.push_back(known ? static_cast<std::uint64_t>(length) : kLengthKept);
    contents.lengths_after.push_back(known ? static_cast<std::uint64_t>(after) : kLengthKept);
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i] && !members_[i]->old_bytes(static_cast<std::uint8_t>(i), contents.entries)) {
      fail_with(members_[i]->error());
      return false;
    }
  }
  if (const auto written = write_journal(journal::encode(contents)); !written) {
    // Nothing of the files changed; a journal that reached the disk holds
    // what they hold, so playing it back would change nothing either.
    (void)files_.remove(journal_path_);
    fail_with(written.error().number);
    return false;
  }
  for (auto& m : members_) {
    if (!m || !m->changed()) continue;
    bool stored = m->write_changes();
    int error = stored ? 0 : m->error();
    if (stored && syncs_) {
      const auto synced = m->file().sync();
      stored = synced.ok();
      if (!stored) error = synced.error().number;
    }
    if (!stored) {
      // The old bytes go back at once; when even that fails, the journal
      // stays for the next open to play back.
      if (put_back(contents)) (void)remove_journal();
      fail_with(error);
      return false;
    }
  }
  const IdentityRecord done{identity_->identity, contents.commit};
  if (const auto written = write_identity_commit(files_, identity_path_, done, syncs_);
      !written) {
    // The journal still undoes the change: the files go back to match the
    // identity file, which the next open reads afresh.
    if (put_back(contents)) (void)remove_journal();
    fail_with(written.error().number);
    return false;
  }
  identity_ = done;
  for (auto& m : members_)
    if (m) m->changes_stored();
  if (const auto removed = remove_journal(); !removed) {
    // The change is in the files, but a crash could still undo it.
    fail_with(removed.error().number);
    return false;
  }
  return true;
}

}  // namespace db
