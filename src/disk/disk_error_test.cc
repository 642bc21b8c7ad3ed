// The disk error window and the user's files read and written through it:
// the text of each error number, the directory in the title and its
// shortening, the window itself, and Abort and Retry on a refused open, a
// failed write (also a full device), a failed read, a failed close; an open
// refused for another reason shows nothing.
#include "disk/disk_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program_testing.h"
#include "disk/disk_retry.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/os.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::bytes_of;
using platform::testing::file_text;

// Codes are looked up in the text table, so a wrong code and a shifted table entry both fail here.
// EIO and ENOSPC stand in it twice because their text depends on the direction.
TEST(DiskErrorTextTest, EachErrorNumberHasItsText) {
  struct Case {
    int error;
    bool writing;
    std::string_view text;
  };
  const Case cases[] = {
      {EROFS, true, "Write protect"},     {ENOSPC, true, "Write fault"},
      {EDQUOT, true, "Write fault"},      {EIO, true, "Write fault"},
      {EIO, false, "Read fault"},         {ENXIO, false, "Drive not ready"},
      {ENODEV, true, "Drive not ready"},  {ENOMEDIUM, false, "Drive not ready"},
      {ENOSPC, false, "General failure"}, {EFBIG, true, "General failure"},
      {EACCES, false, "General failure"}, {0, false, "General failure"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_error_texts[static_cast<std::size_t>(disk_error_code(c.error, c.writing))],
              c.text)
        << c.error << (c.writing ? " writing" : " reading");
  }
  for (const int error : {EROFS, ENOSPC, EDQUOT, EIO, ENXIO, ENODEV, ENOMEDIUM})
    EXPECT_TRUE(disk_error_of_medium(error)) << error;
  for (const int error : {0, ENOENT, EACCES, EISDIR, ENOTDIR, ENAMETOOLONG, ELOOP, EFBIG})
    EXPECT_FALSE(disk_error_of_medium(error)) << error;
}

class DiskErrorTest : public core_testing::ProgramTest {
 protected:
  // The base class sets up first, then the faulty file system takes the place of the real one, so
  // that a test can make chosen calls fail. The idle hook takes a shot while a question waits for
  // its key, and the number of shots is then the number of questions asked.
  void SetUp() override {
    ProgramTest::SetUp();
    os_.use(faulty_);
    kbd_idle_set([this] { shots_.push_back(screen_window()); });
  }
  // The window's rows as they stand while it waits.
  static std::vector<std::string> screen_window() {
    std::vector<std::string> rows;
    // The shot runs from column 25 for 55 columns, to the edge of the screen, so it holds a window
    // of any width the title can ask for.
    for (int row = 10; row <= 13; ++row) rows.push_back(screen_testing::row_text(row, 25, 55));
    return rows;
  }
  // Keys are queued before the call under test, since that call does not return until its question
  // is answered.
  void answer(int key) { console.idle().key(static_cast<std::uint16_t>(key)); }
  std::string title(std::size_t shot) const {
    if (shot >= shots_.size()) return "(no window)";
    const std::string& top = shots_[shot][0];
    // The search starts at 1 to pass the corner, then skips the double line up to the title. The
    // title's own leading space is kept, so the result can be compared with disk_error_title
    // directly.
    const std::size_t first = top.find_first_not_of('\xCD', 1);
    const std::size_t last = top.find_last_not_of("\xCD\xBB ");
    return first == std::string::npos ? top : top.substr(first, last - first + 1);
  }
  std::string here() const { return fs::current_path().string(); }

  // Members are destroyed in reverse order, so the file system declared first outlives the scope
  // object that was told to use it.
  platform::FaultyFileSystem faulty_;
  platform::ScopedOs os_;
  std::vector<std::vector<std::string>> shots_;
};

// The cases cover each branch: an absolute path, the root, a bare name, "." alone, a relative
// directory, and one with "./" in front.
TEST_F(DiskErrorTest, TheDirectoryIsThePathsOwnOrTheCurrentOne) {
  fs::create_directory("sub");
  EXPECT_EQ(disk_error_directory("/mnt/stick/notes.txt"), "/mnt/stick");
  EXPECT_EQ(disk_error_directory("/notes.txt"), "/");
  EXPECT_EQ(disk_error_directory("notes.txt"), here());
  EXPECT_EQ(disk_error_directory("./notes.txt"), here());
  EXPECT_EQ(disk_error_directory("sub/notes.txt"), here() + "/sub");
  EXPECT_EQ(disk_error_directory("./sub/notes.txt"), here() + "/sub");
}

TEST_F(DiskErrorTest, ALongDirectoryIsCutFromItsStartSoThatTheWindowFits) {
  EXPECT_EQ(disk_error_title(kDosDriveNotReady, "/media/a"), " Drive not ready error on /media/a");
  const std::string directory = "/home/someone/with/a/rather/long/path/to/the/notes";
  const std::string title = disk_error_title(kDosGeneralFailure, directory);
  EXPECT_EQ(title.size(), 46u);
  // The head " General failure error on " takes 26 of the 46 characters. Of the 20 left, 3 go to
  // the dots and 17 to the end of the directory, which may cut it in the middle of a name.
  EXPECT_EQ(title, " General failure error on ...path/to/the/notes");
}

TEST_F(DiskErrorTest, TheWindowAsksAbortOrRetryWithTheCursorAfterTheQuestion) {
  faulty_.refuse("/media/a/notes.txt", ENOMEDIUM);
  CurPos cursor;
  bool hidden = true;
  int attr_title = 0;
  int attr_border = 0;
  // This hook replaces the one from SetUp. Cursor and colours have to be sampled during the wait,
  // because the window is closed and the cursor hidden again once disk_open returns.
  kbd_idle_set([&] {
    shots_.push_back(screen_window());
    cursor = cur_read();
    hidden = cur_hidden();
    // Column 40 of the top row lies within the title, and column 25 of the next row is the left
    // border.
    attr_title = screen_testing::attr_at(10, 40);
    attr_border = screen_testing::attr_at(11, 25);
  });
  answer('a');
  // The count before the call is compared with the one after it, which shows that the window was
  // closed again.
  const int windows = win_count();
  const DiskOpened opened = disk_open("/media/a/notes.txt", platform::OpenMode::kReadOnly);
  EXPECT_EQ(opened.outcome, DiskOutcome::kAborted);
  EXPECT_EQ(opened.file, nullptr);
  ASSERT_EQ(shots_.size(), 1u);
  // " Drive not ready error on /media/a" is 34 long: columns 25 to 67.
  const std::vector<std::string>& rows = shots_[0];
  // The window is 43 columns wide, 41 between the corners. The title's 34 leave 7 of border, 3 on
  // the left and 4 on the right.
  EXPECT_EQ(rows[0].substr(0, 43),
            "\xC9\xCD\xCD\xCD Drive not ready error on /media/a\xCD\xCD\xCD\xCD\xBB");
  // The question's 23 characters and 18 spaces fill the 41 inside columns.
  EXPECT_EQ(rows[2].substr(0, 43), "\xBA Abort or Retry? (A/R) " + std::string(18, ' ') + "\xBA");
  EXPECT_EQ(rows[3].substr(0, 43), "\xC8" + std::string(41, '\xCD') + "\xBC");
  EXPECT_EQ(attr_title, 0x0E);
  EXPECT_EQ(attr_border, 4);
  // Inside row 1 is screen row 10 + 1 + 1 = 12, and the column is 25 + 1 for the border + 23 for
  // the question = 49.
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.col, 49);
  EXPECT_FALSE(hidden);
  EXPECT_TRUE(cur_hidden());
  EXPECT_EQ(win_count(), windows);
  EXPECT_FALSE(screen_testing::screen_contains("error on"));
}

TEST_F(DiskErrorTest, AReadOnlyFileSystemRefusesTheWriteUntilAbort) {
  // The refusal holds for each attempt, so Retry meets the same error and asks again. Only the
  // second key, a capital A, ends it.
  faulty_.refuse("notes.txt", EROFS);
  answer('r');
  answer('A');
  EXPECT_EQ(disk_file_write("notes.txt", bytes_of("text\n")), DiskOutcome::kAborted);
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_EQ(title(0), disk_error_title(kDosWriteProtect, here()));
  EXPECT_EQ(title(1), title(0));
  EXPECT_FALSE(fs::exists("notes.txt"));
}

TEST_F(DiskErrorTest, RetryWritesTheWholeFileAgain) {
  // Only the first write fails, so one Retry is enough. The file must then hold the text once,
  // with nothing doubled or missing.
  faulty_.fail_write_at(1);
  answer('r');
  EXPECT_EQ(disk_file_write("notes.txt", bytes_of("first\nsecond\n")), DiskOutcome::kDone);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(title(0), disk_error_title(kDosWriteFault, here()));
  EXPECT_EQ(file_text("notes.txt"), "first\nsecond\n");
}

TEST_F(DiskErrorTest, AFullDeviceIsAWriteFault) {
  answer('r');
  answer('a');
  // This is the Linux device that answers each write with ENOSPC, so the error comes from the
  // system itself and not from a planned fault.
  EXPECT_EQ(disk_file_write("/dev/full", bytes_of("x")), DiskOutcome::kAborted);
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_EQ(title(0), " Write fault error on /dev");
}

TEST_F(DiskErrorTest, AFailedReadIsAReadFaultAndRetryReadsAgain) {
  std::ofstream("import.txt") << "abcdef";
  DiskOpened opened = disk_open("import.txt", platform::OpenMode::kReadOnly);
  ASSERT_EQ(opened.outcome, DiskOutcome::kDone);
  // The fault is set after the file is open, so it strikes the read and not the open.
  faulty_.fail_read_at(1);
  answer('r');
  const DiskRead read = disk_read_file(*opened.file, "import.txt", 100);
  EXPECT_EQ(read.outcome, DiskOutcome::kDone);
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "abcdef");
  EXPECT_TRUE(read.whole);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(title(0), disk_error_title(kDosReadFault, here()));

  // A limit of 4 on a file of 6 bytes gives its first 4 and whole false. It is no error, so no key
  // is queued for it.
  const DiskRead start = disk_read_file(*opened.file, "import.txt", 4);
  EXPECT_EQ(std::string(start.bytes.begin(), start.bytes.end()), "abcd");
  EXPECT_FALSE(start.whole);

  // The count starts anew with this call: the next read fails, although reads have gone before it.
  faulty_.fail_read_at(1);
  answer('a');
  const DiskRead aborted = disk_read_file(*opened.file, "import.txt", 100);
  EXPECT_EQ(aborted.outcome, DiskOutcome::kAborted);
  // An aborted read hands over no bytes at all, not even a part.
  EXPECT_TRUE(aborted.bytes.empty());
  EXPECT_EQ(shots_.size(), 2u);
}

TEST_F(DiskErrorTest, TheFileCallsGiveTheirFaultAndOpenNoWindow) {
  faulty_.refuse("locked.txt", EROFS);
  faulty_.refuse("secret.txt", EACCES);
  struct Case {
    const char* what;
    DiskResult<DiskFile> opened;
    DiskFault want;
    bool asks;
  };
  // The opens run while the table is built. The wanted faults are given as number, writing,
  // opening: creating counts as writing, and only the read-only file system is a disk error that
  // asks.
  const Case cases[] = {
      {"read-only on create", disk_file_open("locked.txt", platform::OpenMode::kCreate),
       {EROFS, true, true}, true},
      {"no permission to read", disk_file_open("secret.txt", platform::OpenMode::kReadOnly),
       {EACCES, false, true}, false},
      {"no such file", disk_file_open("missing.txt", platform::OpenMode::kReadOnly),
       {ENOENT, false, true}, false},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.opened.ok()) << c.what;
    EXPECT_EQ(c.opened.error().number, c.want.number) << c.what;
    EXPECT_EQ(c.opened.error().writing, c.want.writing) << c.what;
    EXPECT_EQ(c.opened.error().opening, c.want.opening) << c.what;
    EXPECT_EQ(c.opened.error().asks(), c.asks) << c.what;
  }

  DiskResult<DiskFile> made = disk_file_open("notes.txt", platform::OpenMode::kCreate);
  ASSERT_TRUE(made.ok());
  faulty_.fail_write_at(1);
  const DiskResult<platform::Done> written = disk_file_write_at(**made, 0, bytes_of("text"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().number, EIO);
  EXPECT_TRUE(written.error().writing);
  // With opening false the fault asks whatever its number is, unlike the refused opens above.
  EXPECT_FALSE(written.error().opening);
  EXPECT_TRUE(written.error().asks());
  faulty_.fail_read_at(1);
  const DiskResult<DiskBytes> read = disk_file_read(**made, 10);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().number, EIO);
  EXPECT_FALSE(read.error().writing);
  // The failed write and read do not spoil the file object, which still closes without a fault.
  EXPECT_TRUE(disk_file_close(**made).ok());
  // The faults above would ask if a caller chose to, but these calls only report them, so no
  // question was ever on the screen.
  EXPECT_TRUE(shots_.empty());
  EXPECT_FALSE(screen_testing::screen_contains("error on"));
}

TEST_F(DiskErrorTest, AnOpenRefusedForAnotherReasonShowsNothing) {
  faulty_.refuse("secret.txt", EACCES);
  EXPECT_EQ(disk_open("secret.txt", platform::OpenMode::kReadOnly).outcome, DiskOutcome::kFailed);
  EXPECT_EQ(disk_open("missing.txt", platform::OpenMode::kReadOnly).outcome, DiskOutcome::kFailed);
  // The directory does not exist, so the creating open fails with ENOENT. That is no disk error,
  // and the outcome is kFailed, not kAborted, as nobody was asked.
  EXPECT_EQ(disk_file_write("no/such/dir/notes.txt", bytes_of("x")), DiskOutcome::kFailed);
  EXPECT_TRUE(shots_.empty());
  EXPECT_TRUE(console.script_empty());
}

}  // namespace
