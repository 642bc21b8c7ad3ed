// The real file system on a temporary directory: exclusive creation with its
// permissions and without following links, reading without following links,
// rename, links, truncation and syncs, the error numbers of failures, the
// regular-file test, the current directory and listings, advisory locks, the
// free space, and the fault-injecting file system passing the new operations
// on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/bytes_testing.h"
#include "platform/os/error_text.h"
#include "platform/os/file_system.h"
#include "platform/os/os_result_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using testing::bytes_of;
using testing::error_number;
using testing::file_text;

namespace fs = std::filesystem;

// The tests drive the process-wide POSIX file system against a temporary directory held by each
// test's own fixture, so the same names can recur from test to test. Effects are mostly checked
// from outside, with stat, std::filesystem or the file's text, and many refusals by their error
// number. The fault-injecting file system is wrapped around the same real one, so what it lets
// through reaches actual files. Opens that might wait for ever run in a thread with a deadline.
void write_text(const fs::path& path, std::string_view text) {
  // The unnamed stream dies at the end of this statement, which flushes and closes the file before
  // the caller looks at it.
  std::ofstream(path, std::ios::binary) << text;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::string at(std::string_view name) const { return (temp_ / name).string(); }

  FileSystem& files_ = posix_file_system();
  testing::TempDirectory temp_;
};

TEST_F(PosixFileSystemTest, CreateExclusiveGivesTheAskedPermissions) {
  auto file = files_.create_exclusive(at("work"), 0600).value();
  ASSERT_TRUE(file);
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_TRUE(file->write_at(0, bytes));
  EXPECT_TRUE(file->close());
  struct stat st;
  ASSERT_EQ(::stat(at("work").c_str(), &st), 0);
  // A usual umask takes nothing from 0600, as it holds no bits for the group or others: 0600 &
  // ~022 is still 0600. A wider mode would make this test depend on the umask.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 3);
}

TEST_F(PosixFileSystemTest, CreateExclusiveRefusesAnExistingNameAndNeverFollowsALink) {
  write_text(temp_ / "old", "keep");
  // O_CREAT with O_EXCL fails on a name already there before any byte of it changes, so the old
  // text must survive.
  EXPECT_FALSE(files_.create_exclusive(at("old"), 0600));
  EXPECT_EQ(file_text(temp_ / "old"), "keep");

  // A dangling link would otherwise create its target.
  fs::create_symlink(temp_ / "target", temp_ / "link");
  EXPECT_FALSE(files_.create_exclusive(at("link"), 0600));
  EXPECT_FALSE(fs::exists(temp_ / "target"));
  // Creation makes the last part of a path, not the directories leading to it.
  EXPECT_FALSE(files_.create_exclusive(at("missing/work"), 0600));
}

TEST_F(PosixFileSystemTest, ReadingWithoutFollowingRefusesOnlyLinks) {
  write_text(temp_ / "real", "text");
  fs::create_symlink(temp_ / "real", temp_ / "link");
  EXPECT_TRUE(files_.open(at("real"), OpenMode::kReadOnlyNoFollow));
  // O_NOFOLLOW refuses a link as the last part of the path, even one whose target is an ordinary
  // readable file.
  EXPECT_FALSE(files_.open(at("link"), OpenMode::kReadOnlyNoFollow));
  EXPECT_TRUE(files_.open(at("link"), OpenMode::kReadOnly));
}

TEST_F(PosixFileSystemTest, RenameReplacesTheTargetInOneStep) {
  write_text(temp_ / "NEWDB.DB", "new");
  write_text(temp_ / "PLANIFEX.DB", "old");
  EXPECT_TRUE(files_.rename(at("NEWDB.DB"), at("PLANIFEX.DB")));
  EXPECT_EQ(file_text(temp_ / "PLANIFEX.DB"), "new");
  EXPECT_FALSE(fs::exists(temp_ / "NEWDB.DB"));
  // The source is gone after the first rename, so this one fails and must leave the target as it
  // was.
  EXPECT_FALSE(files_.rename(at("NEWDB.DB"), at("PLANIFEX.DB")));
  EXPECT_EQ(file_text(temp_ / "PLANIFEX.DB"), "new");
}

TEST_F(PosixFileSystemTest, RegularFilesAreToldFromEverythingElse) {
  write_text(temp_ / "file", "x");
  fs::create_directory(temp_ / "dir");
  fs::create_symlink(temp_ / "file", temp_ / "link");
  EXPECT_TRUE(files_.is_regular_file(at("file")));
  // The check uses stat, which follows links, so a link counts as what it points to.
  EXPECT_TRUE(files_.is_regular_file(at("link")));
  EXPECT_FALSE(files_.is_regular_file(at("dir")));
  EXPECT_FALSE(files_.is_regular_file(at("missing")));
  // This is stricter than open(), which also takes character devices.
  EXPECT_FALSE(files_.is_regular_file("/dev/null"));
}

TEST_F(PosixFileSystemTest, CurrentDirectoryFollowsChangesAndRefusals) {
  // The working directory belongs to the whole process, so a change left behind would reach the
  // tests that run later.
  const testing::CurrentDirectory restore(fs::current_path());
  fs::create_directory(temp_ / "inner");
  ASSERT_TRUE(files_.change_directory(at("inner")));
  // getcwd gives a path with its links resolved, so the expected path is made canonical too; the
  // temporary directory may itself be reached through a link.
  EXPECT_EQ(files_.current_directory(), fs::canonical(temp_ / "inner").string());
  EXPECT_FALSE(files_.change_directory(at("missing")));
  // The refused change left the process in inner, so the parent is the temporary directory.
  EXPECT_TRUE(files_.change_directory(".."));
  EXPECT_EQ(files_.current_directory(), fs::canonical(temp_.path()).string());
}

TEST_F(PosixFileSystemTest, ListingGivesSortedNamesWithoutDotEntries) {
  write_text(temp_ / "b", "");
  write_text(temp_ / "A", "");
  fs::create_directory(temp_ / "c");
  // readdir promises no order, so the names are sorted by byte value: "A" (65) comes before "b"
  // (98).
  EXPECT_EQ(files_.list_directory(temp_.path().string()),
            (std::vector<std::string>{"A", "b", "c"}));
  // An empty directory is a success with no names, unlike the missing directory and the plain file
  // below, which are errors.
  EXPECT_EQ(files_.list_directory(at("c")), std::vector<std::string>{});
  EXPECT_FALSE(files_.list_directory(at("missing")));
  EXPECT_FALSE(files_.list_directory(at("b")));
}

// The listing with stamps names what list_directory names, each with the
// stamp stamp() gives (a link's target's); a link to nothing has none.
TEST_F(PosixFileSystemTest, ListingWithStampsGivesEachNamesStamp) {
  write_text(temp_ / "b.ics", "four");
  write_text(temp_ / "A.ics", "");
  fs::create_symlink(temp_ / "b.ics", temp_ / "link.ics");
  fs::create_symlink(temp_ / "gone", temp_ / "dangling.ics");
  const auto listed = files_.list_directory_stamps(temp_.path().string());
  ASSERT_TRUE(listed);
  std::vector<std::string> names;
  for (const NamedStamp& named : *listed) names.push_back(named.name);
  EXPECT_EQ(names, files_.list_directory(temp_.path().string()));
  // This must stop the test on a mismatch, because the checks below pick entries by their position
  // in this order.
  ASSERT_EQ(names, (std::vector<std::string>{"A.ics", "b.ics", "dangling.ics", "link.ics"}));
  EXPECT_EQ((*listed)[0].stamp, files_.stamp(at("A.ics")).value());
  EXPECT_EQ((*listed)[1].stamp, files_.stamp(at("b.ics")).value());
  ASSERT_TRUE((*listed)[1].stamp.has_value());
  EXPECT_EQ((*listed)[1].stamp->size, 4u);
  // The listing follows links when it takes stamps, and a target that cannot be reached leaves the
  // stamp empty instead of failing the whole listing.
  EXPECT_EQ((*listed)[2].stamp, std::nullopt);
  // Size, modification time and inode are those of the target, so the link and b.ics compare
  // equal.
  EXPECT_EQ((*listed)[3].stamp, (*listed)[1].stamp);
  EXPECT_EQ(error_number(files_.list_directory_stamps(at("missing"))), ENOENT);
}

TEST_F(PosixFileSystemTest, FaultyFileSystemCountsWritesToExclusiveFiles) {
  // Declared before the file it opens, as that file refers back to it for its counts.
  FaultyFileSystem faulty(files_);
  // No write has been made yet, so the mark is 0 + 2: the first write below passes and the second
  // fails.
  faulty.fail_write_at(2);
  auto file = std::move(faulty.create_exclusive(at("work"), 0600).value());
  ASSERT_TRUE(file);
  const std::uint8_t byte[] = {7};
  EXPECT_TRUE(file->write_at(0, byte));
  EXPECT_FALSE(file->write_at(1, byte));
  EXPECT_TRUE(faulty.fault_fired());
  file.reset();
  EXPECT_TRUE(faulty.rename(at("work"), at("moved")));
  EXPECT_TRUE(faulty.is_regular_file(at("moved")));
  faulty.fail_opens(true);
  // The refusal comes before the real file system is called, so no file named other is made.
  EXPECT_FALSE(faulty.create_exclusive(at("other"), 0600));
}

TEST_F(PosixFileSystemTest, LinkTruncateAndSyncs) {
  write_text(temp_ / "data", "0123456789");
  ASSERT_TRUE(files_.link(at("data"), at("kept")));
  EXPECT_EQ(file_text(temp_ / "kept"), "0123456789");
  // Unlike rename, link does not replace a name that exists.
  EXPECT_EQ(error_number(files_.link(at("data"), at("kept"))), EEXIST);

  auto file = files_.open(at("data"), OpenMode::kReadWrite).value();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->truncate(4));
  EXPECT_TRUE(file->sync());
  EXPECT_EQ(*file->size(), 4u);
  EXPECT_TRUE(file->close());
  EXPECT_EQ(file_text(temp_ / "kept"), "0123");  // one file, two names
  EXPECT_TRUE(files_.sync_directory(temp_.path().string()));
  // The directory has to be opened before it can be synced, and that open gives the error.
  EXPECT_EQ(error_number(files_.sync_directory(at("missing"))), ENOENT);
}

TEST_F(PosixFileSystemTest, FailuresTellTheirErrorNumber) {
  EXPECT_EQ(error_number(files_.open(at("missing"), OpenMode::kReadWrite)), ENOENT);
  EXPECT_FALSE(files_.exists(at("missing")));
  // exists() answers a plain false for a missing path; path_present() also hands over the error
  // number.
  EXPECT_EQ(error_number(path_present(files_, at("missing"))), ENOENT);
  write_text(temp_ / "old", "x");
  EXPECT_EQ(error_number(files_.create_exclusive(at("old"), 0600)), EEXIST);

  auto read_only = files_.open(at("old"), OpenMode::kReadOnly).value();
  ASSERT_TRUE(read_only);
  const std::uint8_t byte[] = {1};
  // The descriptor was opened with O_RDONLY, so the system itself refuses the write with EBADF.
  EXPECT_EQ(error_number(read_only->write_at(0, byte)), EBADF);
  std::uint8_t out[4];
  // The first pread gives 1 of the 4 bytes and the next gives 0, the end of the file. Number 0
  // keeps such a shortfall apart from a failed system call.
  EXPECT_EQ(error_number(read_only->read_at(0, out)), 0);  // the file holds one byte
}

TEST_F(PosixFileSystemTest, LocksAreSharedForReadersAndExclusiveForOneWriter) {
  const std::string path = at("DB.LCK");
  auto reader = std::move(files_.lock(path, LockMode::kShared).value());
  ASSERT_TRUE(reader);
  // flock belongs to an open of the file, not to the process, so two locks taken here meet as
  // those of two programs would.
  auto second_reader = std::move(files_.lock(path, LockMode::kShared).value());
  EXPECT_TRUE(second_reader);
  const LockResult refused = files_.lock(path, LockMode::kExclusive);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().held_by_another());
  EXPECT_EQ(refused.error().holder, 0);  // readers leave no process id
  // Both readers must let go before the exclusive lock can be had; one left over would still
  // refuse it.
  reader.reset();
  second_reader.reset();

  auto writer = std::move(files_.lock(path, LockMode::kExclusive).value());
  ASSERT_TRUE(writer);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(file_text(path), std::to_string(getpid()) + "\n");
  // A second open of the lock file (as a second program makes) is refused
  // and told who holds it.
  const LockResult held = files_.lock(path, LockMode::kShared);
  ASSERT_FALSE(held);
  EXPECT_TRUE(held.error().held_by_another());
  // The refused open reads the number the writer left in the file, and reports it because that
  // process, this one, is alive.
  EXPECT_EQ(held.error().holder, getpid());
  writer.reset();
  // Releasing an exclusive lock empties the file but does not remove it, so the next lock opens
  // the same name again.
  EXPECT_EQ(file_text(path), "");
  EXPECT_TRUE(files_.lock(path, LockMode::kExclusive));
}

TEST_F(PosixFileSystemTest, LockFilesAreNeverReachedThroughALink) {
  write_text(temp_ / "victim", "keep");
  fs::create_symlink(temp_ / "victim", temp_ / "DB.LCK");
  const LockResult linked = files_.lock(at("DB.LCK"), LockMode::kExclusive);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().number, ELOOP);
  // Taking an exclusive lock truncates the file and writes the process id, so following the link
  // would have destroyed this text.
  EXPECT_EQ(file_text(temp_ / "victim"), "keep");
  fs::create_directory(temp_ / "dir.LCK");
  const LockResult directory = files_.lock(at("dir.LCK"), LockMode::kShared);
  ASSERT_FALSE(directory);
  // A name that cannot be a lock file must not look like a lock in use, which has a holder and may
  // be released.
  EXPECT_FALSE(directory.error().held_by_another());
}

TEST_F(PosixFileSystemTest, FaultyFileSystemRefusesNamedPathsWithTheirError) {
  write_text(temp_ / "data", "x");
  FaultyFileSystem faulty(files_);
  faulty.refuse(at("data"), EACCES);
  EXPECT_EQ(error_number(faulty.open(at("data"), OpenMode::kReadWrite)), EACCES);
  // A refused path is hidden from opens alone; the file is still seen to exist.
  EXPECT_TRUE(faulty.exists(at("data")));
  // A path that was not named reaches the real file system, whose own error comes back unchanged.
  EXPECT_EQ(error_number(faulty.open(at("missing"), OpenMode::kReadWrite)), ENOENT);
  faulty.clear_faults();
  EXPECT_TRUE(faulty.open(at("data"), OpenMode::kReadWrite));
}

TEST_F(PosixFileSystemTest, TheErrorsOfAFullDiskAndOfDirectories) {
  fs::create_directory(temp_ / "dir");
  // Creating truncates, so a directory must be refused and named as such by its error.
  EXPECT_EQ(error_number(files_.open(at("dir"), OpenMode::kCreate)), EISDIR);
  EXPECT_EQ(error_number(files_.remove(at("missing"))), ENOENT);
  EXPECT_EQ(error_number(files_.change_directory(at("missing"))), ENOENT);

  // The full device takes no byte: ENOSPC, the error of a full disk.
  auto full = files_.open("/dev/full", OpenMode::kCreate).value();
  ASSERT_TRUE(full);
  const std::uint8_t byte[] = {7};
  EXPECT_EQ(error_number(full->write_at(0, byte)), ENOSPC);
  EXPECT_TRUE(full->close());
  // Closing sets the descriptor to -1, and the write is refused before any system call; the old
  // number could by then belong to another file.
  EXPECT_EQ(error_number(full->write_at(0, byte)), EBADF);
}

TEST_F(PosixFileSystemTest, FreeSpaceIsTheFileSystemsAndMissingForAMissingPath) {
  struct statvfs st;
  ASSERT_EQ(::statvfs(temp_.path().c_str(), &st), 0);
  const auto free = files_.free_space(temp_.path().string());
  ASSERT_TRUE(free);
  // Other programs write meanwhile: the same order of magnitude is enough.
  const double expected = static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
  // The margin is a tenth of the expected bytes plus a million: with 50 GB free, about 5 GB. The
  // fixed part keeps a nearly full disk from leaving almost no margin.
  EXPECT_NEAR(static_cast<double>(*free), expected, expected * 0.1 + 1e6);
  EXPECT_EQ(error_number(files_.free_space(at("missing"))), ENOENT);
  FaultyFileSystem faulty(files_);
  EXPECT_TRUE(faulty.free_space(temp_.path().string()));
}

TEST_F(PosixFileSystemTest, FaultyFileSystemReportsInjectedFaultsAsEio) {
  FaultyFileSystem faulty(files_);
  auto file = faulty.open(at("other"), OpenMode::kCreate).value();
  ASSERT_TRUE(file);
  // Reads and writes are counted apart, so each of these marks hits the first transfer of its own
  // kind after this point.
  faulty.fail_write_at(1);
  faulty.fail_read_at(1);
  const std::uint8_t byte[] = {7};
  EXPECT_EQ(error_number(file->write_at(0, byte)), EIO);
  // The failed write still counted as number 1, so this is number 2 and passes. It puts the file's
  // first byte in place, as the failed one never reached the real file.
  EXPECT_TRUE(file->write_at(0, byte));
  std::uint8_t two[2];
  EXPECT_EQ(error_number(file->read_at(0, two)), EIO);
  // A shortfall of the real file passes its own number on.
  EXPECT_EQ(error_number(file->read_at(0, two)), 0);
}

// Runs the open in a thread of its own and waits for it at most ten
// seconds; an open still waiting then is let go by opening the FIFO's other
// end, and the test fails naming it.
int refusal_within_deadline(const std::string& what, const std::string& fifo,
                            const std::function<int()>& open) {
  std::packaged_task<int()> task(open);
  // The future has to be taken before the task is moved into the thread.
  std::future<int> result = task.get_future();
  std::thread opener(std::move(task));
  const bool returned = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    ADD_FAILURE() << what << " of a FIFO did not return within 10 seconds";
    // On Linux, opening a FIFO for both reading and writing does not wait, and it gives a waiting
    // open of either end the partner it needs.
    const int other_end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // A thread still joinable when destroyed ends the program, so it is joined on this path too.
    // The other end stays open until then, or the waiting open might miss it.
    opener.join();
    if (other_end >= 0) ::close(other_end);
    // No error number is negative, so the caller's comparison fails as well.
    return -1;
  }
  opener.join();
  return result.get();
}

TEST_F(PosixFileSystemTest, OpensOfAFifoAreRefusedWithoutWaiting) {
  const std::string fifo = at("PLANIFEX.LCK");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::function<int(FileSystem&)> open;  // the error number of the refusal, 0 when taken
  };
  auto opening = [&](OpenMode mode) {
    // The mode is copied because the inner function outlives this call; the path can be a
    // reference, as it lives to the end of the test.
    return [&fifo, mode](FileSystem& files) {
      const auto opened = files.open(fifo, mode);
      return opened ? 0 : opened.error().number;
    };
  };
  auto locking = [&](LockMode mode) {
    return [&fifo, mode](FileSystem& files) {
      const LockResult locked = files.lock(fifo, mode);
      return locked ? 0 : locked.error().number;
    };
  };
  const Case cases[] = {
      {"a read-only open", opening(OpenMode::kReadOnly)},
      {"a read-only open without following links", opening(OpenMode::kReadOnlyNoFollow)},
      {"an open to read and write", opening(OpenMode::kReadWrite)},
      {"an open that creates", opening(OpenMode::kCreate)},
      {"a shared lock", locking(LockMode::kShared)},
      {"an exclusive lock", locking(LockMode::kExclusive)},
  };
  for (const Case& c : cases) {
    // Capturing the case by reference is sound because the helper joins its thread before it
    // returns.
    const int error = refusal_within_deadline(c.what, fifo, [&] { return c.open(files_); });
    EXPECT_EQ(error, kErrorNotRegularFile) << c.what;
  }
  EXPECT_EQ(error_text(kErrorNotRegularFile), "not a regular file");
  // A character device is opened as before, and read in blocking mode.
  auto zero = files_.open("/dev/zero", OpenMode::kReadOnly).value();
  ASSERT_TRUE(zero);
  std::uint8_t bytes[3] = {1, 2, 3};
  EXPECT_TRUE(zero->read_at(0, bytes));
  // The buffer began as 1, 2, 3, so a 0 in the last place shows that the read filled it to its
  // end.
  EXPECT_EQ(bytes[2], 0);
  // A directory says so; a character device is no lock file.
  fs::create_directory(temp_ / "dir");
  EXPECT_EQ(error_number(files_.open(at("dir"), OpenMode::kReadOnly)), EISDIR);
  // The general open accepts a character device; the lock's own check for a regular file then
  // turns it down.
  const LockResult device = files_.lock("/dev/null", LockMode::kShared);
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().number, kErrorNotRegularFile);
}

TEST_F(PosixFileSystemTest, FilesOpenedWithoutWaitingAreLeftInBlockingMode) {
  write_text(temp_ / "real", "text");
  // The result must stay alive through the loop below, or its descriptor would be closed and not
  // be found.
  auto file = files_.open(at("real"), OpenMode::kReadWrite);
  ASSERT_TRUE(file);
  // The descriptor is found among the process's open files by the path it
  // names.
  bool found = false;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // An entry that cannot be read gives an empty path, which does not match and is passed over.
    // The match needs a temporary path without links, as the system lists the resolved one.
    if (fs::read_symlink(entry.path(), error) != fs::path(at("real"))) continue;
    const int fd = std::stoi(entry.path().filename().string());
    found = true;
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  }
  // Without this the test would pass without having checked a single descriptor.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace platform
