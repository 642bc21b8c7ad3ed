// Examining a journal left beside a database, and playing it back, removing
// it or setting it aside (journal_playback.h).
#include "db/journal_playback.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "db/db_identity.h"
#include "db/journal_format.h"
#include "platform/os/error_text.h"

namespace db {
namespace {

// A journal holds the old bytes of changed pages of files it names, each
// entry with 13 bytes of its own: never more than this beside the files.
constexpr std::uint64_t kJournalSlack = 64 * 1024;
// Copies go through memory in pieces of this size, so a large database file is never held whole.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// The directory to sync after a name in it changes: "a/b" gives "a", "/b" gives "/", and a bare
// "b" gives ".".
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What was found: the verdict and, for a journal to play back, its contents.
struct Finding {
  // The error goes with kCannotRead and the contents with kPlayBack; the other verdicts leave both
  // as they are made.
  enum Verdict { kNothing, kRemove, kPlayBack, kSetAside, kCannotRead } verdict = kNothing;
  std::string reason;
  int error = 0;
  std::optional<journal::Contents> contents;
};

platform::OsResult<std::uint64_t> file_size(platform::FileSystem& files, const std::string& path) {
  auto file = files.open(path, platform::OpenMode::kReadOnly);
  if (!file) return file.error();
  return (*file)->size();
}

Finding set_aside(std::string reason) {
  Finding f;
  f.verdict = Finding::kSetAside;
  f.reason = std::move(reason);
  return f;
}

// Decides what to do with the journal and changes nothing itself; journal_recover acts on the
// verdict. The checks go from the head to the whole file, and each one relies on those before it,
// so their order matters.
Finding examine(platform::FileSystem& files, const JournalPaths& paths) {
  Finding found;
  auto opened = files.open(paths.journal, platform::OpenMode::kReadOnlyRegular);
  if (!opened) {
    const int error = opened.error().number;
    // No journal is the usual case and leaves the verdict at kNothing. Below, something of the
    // wrong kind under that name is set aside, while any other error is a failed read that leaves
    // it in place.
    if (error == ENOENT) return found;
    if (error == EISDIR) return set_aside("it is a directory, not a journal");
    if (error == ELOOP) return set_aside("it is a symbolic link, not a journal");
    if (error == platform::kErrorNotRegularFile) return set_aside("it is not a regular file");
    found.verdict = Finding::kCannotRead;
    // An error without a number becomes EIO, so that a failure is never reported as 0.
    found.error = error != 0 ? error : EIO;
    return found;
  }
  platform::File& file = **opened;
  const auto length = file.size();
  std::vector<std::uint8_t> bytes(journal::kHeaderBytes);
  // A file shorter than the head is read only as far as it goes, and the rest of the buffer stays
  // zero. A failure to get the length takes the same way out as a failed read.
  platform::OsResult<platform::Done> head =
      length ? file.read_at(0, std::span(bytes).first(std::min<std::size_t>(
                                    bytes.size(), static_cast<std::size_t>(*length))))
             : platform::OsResult<platform::Done>(length.error());
  if (!head) {
    found.verdict = Finding::kCannotRead;
    found.error = head.error().number != 0 ? head.error().number : EIO;
    return found;
  }
  const auto size = static_cast<std::int64_t>(*length);
  if (static_cast<std::size_t>(size) < journal::kHeaderBytes) {
    // Cut short before its head was whole: so far as it goes, it must be
    // the head a commit writes.
    const std::size_t known = std::min<std::size_t>(static_cast<std::size_t>(size), 12);
    const auto model = journal::encode({});
    if (std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(known), model.begin())) {
      found.verdict = Finding::kRemove;
      found.reason = "it was cut short while it was written, before the files changed";
      return found;
    }
    return set_aside("it is not a journal of this format");
  }
  const auto header = journal::decode_header(bytes);
  if (!header) return set_aside("it is not a journal of this format");
  const auto identity = read_identity(files, paths.identity);
  if (!identity) return set_aside("the database has no identity file to match it with");
  if (header->identity != identity->identity)
    return set_aside("it belongs to another database (" + identity_text(header->identity) + ")");
  // With the identity file at commit 7, a journal for commit 7 is removed, one for 8 goes on to
  // the checks below, and one for 6 or 9 is set aside.
  if (header->commit == identity->commit) {
    // The commit it undoes finished: its identity slot was written after
    // the files held it.
    found.verdict = Finding::kRemove;
    found.reason = "it is left from commit " + std::to_string(header->commit) + ", which finished";
    return found;
  }
  if (header->commit != identity->commit + 1) {
    return set_aside("it undoes commit " + std::to_string(header->commit) +
                     ", but the database is at commit " + std::to_string(identity->commit));
  }
  // Twice the files' present lengths and the slack: files of 1 MiB and 512 KiB allow 3 MiB + 64
  // KiB. A file whose length cannot be had counts as 0 here; the length check further down reports
  // it if the journal names a length for it.
  std::uint64_t room = kJournalSlack;
  for (const std::string& path : paths.files) {
    room += 2 * file_size(files, path).value_or(0);
  }
  if (header->total > room) {
    return set_aside("it says it is " + std::to_string(header->total) +
                     " bytes long, more than undoing the files could need");
  }
  if (header->total != static_cast<std::uint64_t>(size)) {
    // Cut short while it was written: the files never changed.
    found.verdict = Finding::kRemove;
    found.reason = "it was cut short while it was written, before the files changed";
    return found;
  }
  // The journal's size now equals its stated total, which was held to `room`, so this allocation
  // is bounded. The head is read again with the rest because decode needs the file from its first
  // byte for the CRC.
  bytes.resize(static_cast<std::size_t>(size));
  if (const auto read = file.read_at(0, bytes); !read) {
    found.verdict = Finding::kCannotRead;
    found.error = read.error().number != 0 ? read.error().number : EIO;
    return found;
  }
  auto contents = journal::decode(bytes);
  if (!contents) {
    found.verdict = Finding::kRemove;
    found.reason = "it was cut short while it was written, before the files changed";
    return found;
  }
  // The loop below pairs lengths with paths by index, so the two counts must agree first.
  if (contents->lengths.size() != paths.files.size())
    return set_aside("it names " + std::to_string(contents->lengths.size()) + " files, not " +
                     std::to_string(paths.files.size()));
  for (std::size_t i = 0; i < paths.files.size(); ++i) {
    const std::uint64_t before = contents->lengths[i];
    // A file the change left alone has no lengths recorded to compare with.
    if (before == journal::kLengthKept) continue;
    const auto size = file_size(files, paths.files[i]);
    if (!size) {
      found.verdict = Finding::kCannotRead;
      found.error = size.error().number != 0 ? size.error().number : EIO;
      return found;
    }
    const std::uint64_t length = *size;
    // With 8192 before and 12288 after, a file of 10000 bytes passes, as the change may have been
    // cut short while the file grew; 8000 or 13000 means the journal does not fit this file.
    if (length < before || length > contents->lengths_after[i]) {
      return set_aside(base_name(paths.files[i]) + " is " + std::to_string(length) +
                       " bytes long, not between " + std::to_string(before) + " and " +
                       std::to_string(contents->lengths_after[i]) +
                       " as the change it undoes left it");
    }
  }
  found.verdict = Finding::kPlayBack;
  found.contents = std::move(contents);
  return found;
}

// The first name `path` + `suffix` + N (N from 1) that is free.
std::string free_name(platform::FileSystem& files, const std::string& path,
                      const std::string& suffix) {
  // The search is bounded: at n = 10000 the name is returned without regard to whether it exists.
  for (int n = 1;; ++n) {
    std::string name = path + suffix + std::to_string(n);
    if (!files.exists(name) || n > 9999) return name;
  }
}

// Copies the file's bytes into a new file `to`, synced when `syncs`.
platform::OsResult<platform::Done> copy_file(platform::FileSystem& files, const std::string& from,
                                             const std::string& to, bool syncs) {
  // The source is opened and measured before the copy is created, so a source that cannot be read
  // leaves no new file behind.
  auto in = files.open(from, platform::OpenMode::kReadOnly);
  if (!in) return in.error();
  const auto length = (*in)->size();
  if (!length) return length.error();
  const std::uint64_t size = *length;
  auto out = files.create_exclusive(to, 0600);
  if (!out) return out.error();
  std::vector<std::uint8_t> piece;
  // A file of 2.5 MiB takes pieces of 1, 1 and 0.5 MiB. Within the loop size - at is above zero,
  // so each turn moves on; an empty file takes no turn and gives an empty copy.
  for (std::uint64_t at = 0; at < size; at += piece.size()) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyPiece, size - at)));
    if (auto read = (*in)->read_at(at, piece); !read) return read;
    if (auto written = (*out)->write_at(at, piece); !written) return written;
  }
  if (syncs) {
    if (auto synced = (*out)->sync(); !synced) return synced;
  }
  // The result of closing is passed on, so an error that shows only then still fails the copy.
  return (*out)->close();
}

// Restores one file at a time and stops at the first failure, putting the path and error in the
// report. Old bytes go back to fixed offsets and lengths to fixed values, so playing the same
// journal again after an interruption gives the same result.
bool play_back(platform::FileSystem& files, const JournalPaths& paths,
               const journal::Contents& contents, bool syncs, DbJournalReport& report) {
  for (std::size_t i = 0; i < paths.files.size(); ++i) {
    const bool touched = contents.lengths[i] != journal::kLengthKept;
    bool has_entries = false;
    for (const journal::Entry& e : contents.entries) has_entries = has_entries || e.file == i;
    if (!touched && !has_entries) continue;
    auto file = files.open(paths.files[i], platform::OpenMode::kReadWrite);
    // `done` carries the first failure through the steps below: each runs only while it holds
    // success, so the file is not used when opening it failed.
    platform::OsResult<platform::Done> done =
        file ? platform::OsResult<platform::Done>(platform::Done{}) : file.error();
    for (const journal::Entry& e : contents.entries) {
      if (done && e.file == i) done = (*file)->write_at(e.offset, e.bytes);
    }
    // Cuts off what the change appended: a file grown from 8192 to 12288 bytes goes back to 8192.
    // The entries lie within the old length, so no restored byte is lost.
    if (done && touched) done = (*file)->truncate(contents.lengths[i]);
    // The restored bytes must be on the disk before journal_recover removes the journal, or a
    // crash could leave neither.
    if (done && syncs) done = (*file)->sync();
    if (done) done = (*file)->close();
    if (!done) {
      report.failed_path = paths.files[i];
      report.error = done.error().number;
      if (report.error == 0) report.error = EIO;
      return false;
    }
  }
  return true;
}

// Turns the report into a failure, keeping what it already says, such as the reason.
DbJournalReport failed(DbJournalReport report, const std::string& path, int error) {
  report.kind = DbJournalReport::kFailed;
  report.failed_path = path;
  report.error = error != 0 ? error : EIO;
  return report;
}

}  // namespace

// Examines the journal, then acts on the verdict. The journal's name is changed or removed only as
// the last step, so a failure before that leaves it for the next open.
DbJournalReport journal_recover(platform::FileSystem& files, const JournalPaths& paths, bool syncs,
                                bool may_change) {
  DbJournalReport report;
  report.journal = paths.journal;
  Finding found = examine(files, paths);
  report.reason = found.reason;
  // The verdicts that break go on to the code below; a missing or unreadable journal ends here,
  // whether or not changes are allowed.
  switch (found.verdict) {
    case Finding::kNothing: return report;
    case Finding::kCannotRead:
      report.reason = "it cannot be read";
      return failed(report, paths.journal, found.error);
    case Finding::kRemove: break;
    case Finding::kPlayBack: report.reason = "it undoes a change cut short"; break;
    case Finding::kSetAside: break;
  }
  // Every change to the disk comes after this return, and new steps that write must stay below it.
  if (!may_change) {
    report.kind = DbJournalReport::kFound;
    report.reason += found.verdict == Finding::kPlayBack ? "; it would be played back"
                     : found.verdict == Finding::kRemove ? "; it would be removed"
                                                         : "; it would be set aside";
    return report;
  }
  const std::string directory = directory_of(paths.journal);
  if (found.verdict == Finding::kSetAside) {
    report.set_aside = free_name(files, paths.journal, ".set-aside-");
    platform::OsResult<platform::Done> done = files.rename(paths.journal, report.set_aside);
    // A rename is a change to the directory, so the directory is what has to be synced for the new
    // name to last.
    if (done && syncs) done = files.sync_directory(directory);
    if (!done) return failed(report, paths.journal, done.error().number);
    report.kind = DbJournalReport::kSetAside;
    return report;
  }
  if (found.verdict == Finding::kPlayBack) {
    // All the files are copied before the first is written, including one the change left alone,
    // so the copies together show the database as it was found.
    for (const std::string& path : paths.files) {
      const std::string copy = free_name(files, path, ".before-playback-");
      if (const auto copied = copy_file(files, path, copy, syncs); !copied) {
        (void)files.remove(copy);
        // A failed copy takes back the copies already made. The database files have not been
        // written yet and the journal is still in place.
        for (const std::string& made : report.copies) (void)files.remove(made);
        return failed(report, copy, copied.error().number);
      }
      report.copies.push_back(copy);
    }
    // copy_file syncs the copies' bytes but not their names; the names must last before the
    // playback overwrites the originals.
    if (syncs) {
      if (const auto synced = files.sync_directory(directory); !synced)
        return failed(report, directory, synced.error().number);
    }
    if (!play_back(files, paths, *found.contents, syncs, report))
      return failed(report, report.failed_path, report.error);
  }
  // Reached for a playback that succeeded and for a journal with nothing to undo. After a crash
  // before this point the next open finds the journal again and can repeat the playback.
  platform::OsResult<platform::Done> removed = files.remove(paths.journal);
  if (removed && syncs) removed = files.sync_directory(directory);
  if (!removed) return failed(report, paths.journal, removed.error().number);
  report.kind = found.verdict == Finding::kPlayBack ? DbJournalReport::kPlayedBack
                                                    : DbJournalReport::kRemoved;
  return report;
}

}  // namespace db
