// The fakes, as far as the layers above rely on them: the in-memory file
// system resolving paths from its current directory and keeping POSIX's
// rules for the operations the program uses, recorded processes with
// scripted statuses, printer channels failing a chosen write, and a serial
// line answered by a scripted modem.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/os/bytes_testing.h"
#include "platform/os/crash_file_system_testing.h"
#include "platform/os/fake_devices_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os_result_testing.h"
#include "platform/os/path_search.h"
#include "platform/os/whole_file.h"

namespace platform::testing {
namespace {

// Exercises the fakes through the same interfaces the program uses, then compares what they
// recorded with what was asked of them. The file system tests go from paths and names to links,
// locks and a simulated crash; the process and device tests script an outcome first, act, and read
// the records last. Where a script applies to the next open or start, it has to be set before that
// call.
TEST(MemoryFileSystemTest, RelativePathsFollowTheCurrentDirectory) {
  MemoryFileSystem files("/home/user");
  files.add_file("/usr/share/planifex/PLANIFEX.HLP", "help");
  EXPECT_EQ(files.current_directory(), "/home/user");
  EXPECT_TRUE(files.change_directory("../../usr/./share/planifex/"));
  EXPECT_EQ(files.current_directory(), "/usr/share/planifex");
  EXPECT_TRUE(files.is_regular_file("PLANIFEX.HLP"));
  EXPECT_FALSE(files.is_regular_file("."));
  EXPECT_FALSE(files.change_directory("PLANIFEX.HLP"));
  EXPECT_FALSE(files.change_directory("/missing"));
  EXPECT_EQ(files.current_directory(), "/usr/share/planifex");
  EXPECT_EQ(files.list_directory("/usr/share"), std::vector<std::string>{"planifex"});
  const std::vector<std::string> path = search_path_directories("/bin:/usr/share/planifex");
  EXPECT_EQ(directory_holding(files, path, "PLANIFEX.HLP"), "/usr/share/planifex");
}

TEST(MemoryFileSystemTest, FilesAreCreatedRenamedAndRemovedAsOnPosix) {
  MemoryFileSystem files("/work");
  ASSERT_TRUE(write_new_file(files, "calscrn.cal", bytes_of("screen"), 0600));
  EXPECT_EQ(files.contents("/work/calscrn.cal"), "screen");
  EXPECT_EQ(files.permissions("calscrn.cal"), 0600u);
  EXPECT_FALSE(files.create_exclusive("calscrn.cal", 0600));
  // The directory /missing was never made, and writing a file does not create its parent.
  EXPECT_FALSE(write_whole_file(files, "/missing/f", bytes_of("x")));

  files.add_file("PLANIFEX.DB", "old");
  auto reader = files.open("PLANIFEX.DB", OpenMode::kReadOnly).value();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(write_whole_file(files, "NEWDB.DB", bytes_of("new")));
  // Replaces a name that is in use while reader still has the old file open; the checks below need
  // both at once.
  EXPECT_TRUE(files.rename("NEWDB.DB", "PLANIFEX.DB"));
  EXPECT_FALSE(files.exists("NEWDB.DB"));
  EXPECT_EQ(files.contents("PLANIFEX.DB"), "new");
  std::uint8_t kept[3];
  EXPECT_TRUE(reader->read_at(0, kept));  // an open file keeps its bytes
  EXPECT_EQ(std::string(kept, kept + 3), "old");
  // Fails because reader was opened with kReadOnly.
  EXPECT_FALSE(reader->write_at(0, kept));
  EXPECT_TRUE(files.remove("PLANIFEX.DB"));
  EXPECT_FALSE(files.remove("PLANIFEX.DB"));
  EXPECT_FALSE(files.rename("PLANIFEX.DB", "X"));
}

TEST(MemoryFileSystemTest, LinksShareBytesAndLocksKeepTheirHolders) {
  MemoryFileSystem files("/work");
  files.add_file("PLANIFEX.DB", "records");
  EXPECT_TRUE(files.link("PLANIFEX.DB", "PLANIFEX.DB.damaged"));
  // Unlike rename, link does not replace a name that exists.
  EXPECT_EQ(error_number(files.link("PLANIFEX.DB", "PLANIFEX.DB.damaged")), EEXIST);
  auto file = files.open("PLANIFEX.DB", OpenMode::kReadWrite).value();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->truncate(3));
  EXPECT_TRUE(file->sync());
  // Both names stand for one file, so cutting "records" to 3 bytes through the first name shows as
  // "rec" under the second.
  EXPECT_EQ(files.contents("PLANIFEX.DB.damaged"), "rec");

  auto reader = std::move(files.lock("PLANIFEX.LCK", LockMode::kShared).value());
  ASSERT_TRUE(reader);
  EXPECT_EQ(files.permissions("PLANIFEX.LCK"), 0600u);
  // The lock in this temporary result goes at the end of the statement, which leaves reader as the
  // one holder when the exclusive lock is asked for.
  EXPECT_TRUE(files.lock("PLANIFEX.LCK", LockMode::kShared));
  const auto refused = files.lock("PLANIFEX.LCK", LockMode::kExclusive);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().held_by_another());
  // Destroying the lock object is what releases it; without this the exclusive lock below would be
  // refused again.
  reader.reset();
  auto writer = std::move(files.lock("PLANIFEX.LCK", LockMode::kExclusive).value());
  EXPECT_TRUE(writer);
  EXPECT_FALSE(files.lock("PLANIFEX.LCK", LockMode::kShared));
  writer.reset();
  EXPECT_TRUE(files.lock("PLANIFEX.LCK", LockMode::kShared));
}

TEST(CrashFileSystemTest, NoChangeReachesTheFilesAfterTheCrash) {
  MemoryFileSystem memory("/work");
  CrashFileSystem files(memory);
  // Lets three changes through; the fourth brings the crash, and true makes that write land in
  // part.
  files.crash_after(3, true);
  auto file = files.create_exclusive("data", 0600).value();  // change 1
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->write_at(0, bytes_of("ab")));  // 2
  EXPECT_TRUE(file->write_at(2, bytes_of("cd")));  // 3
  EXPECT_FALSE(files.crashed());
  // Two of the four bytes arrive, at offsets 4 and 5, which is why the memory below holds
  // "abcdef".
  EXPECT_FALSE(file->write_at(4, bytes_of("efgh")));  // torn: "ef" only
  EXPECT_TRUE(files.crashed());
  EXPECT_FALSE(file->write_at(0, bytes_of("zz")));
  EXPECT_FALSE(file->truncate(0));
  EXPECT_FALSE(file->sync());
  EXPECT_FALSE(files.remove("data"));
  EXPECT_FALSE(files.rename("data", "moved"));
  EXPECT_EQ(error_number(files.create_exclusive("other", 0600)), EIO);
  EXPECT_EQ(memory.contents("data"), "abcdef");
  std::uint8_t read[2];
  EXPECT_TRUE(file->read_at(0, read));  // reads still see the files
  // The count runs on after the crash, refused calls included: only four calls had been made up to
  // the torn write.
  EXPECT_EQ(files.changes(), 9);

  // Lifts the crash. The earlier rename was refused, so the file is still named "data" and can be
  // renamed now.
  files.crash_after(-1);
  EXPECT_TRUE(files.rename("data", "moved"));
}

TEST(FakeProcessesTest, StartsAreRecordedAndEndAsScripted) {
  FakeProcesses processes;
  // Statuses are used in the order given: the first start ends with 4, the second fails with
  // ENOENT, and the third finds none left and exits with 0.
  processes.answer(ExitStatus::exited(4));
  processes.answer(ExitStatus::not_started(ENOENT));
  StartedChild queue = processes.start({{"lp", "-o", "raw"}, ChildInput::kPipe});
  ASSERT_TRUE(queue);
  EXPECT_TRUE((*queue)->write_input(bytes_of("job")).ok());
  EXPECT_EQ((*queue)->wait(), ExitStatus::exited(4));
  // wait() closed the input, so this write is refused and "late" does not appear in the recorded
  // "job".
  EXPECT_EQ((*queue)->write_input(bytes_of("late")).error, EBADF);
  EXPECT_EQ(processes.run({{"tocsin", "07:15p", "Dentist"}}), ExitStatus::not_started(ENOENT));
  EXPECT_EQ(processes.run({{"/bin/sh"}}), ExitStatus::exited(0));

  ASSERT_EQ(processes.started().size(), 3u);
  EXPECT_EQ(processes.started()[0].input, "job");
  // The failed start has a record too, so the third command is at index 2.
  EXPECT_FALSE(processes.started()[1].started);
  EXPECT_EQ(processes.started()[1].command.argv[1], "07:15p");
  EXPECT_TRUE(processes.started()[2].waited);
}

TEST(FakeDevicesTest, TheChosenWriteFailsAndTheRestAreKept) {
  FakeDevices devices;
  devices.fail_write_at(2, ENOSPC);
  // Must come before the open, because a channel takes over its close result when it is opened.
  devices.close_with({0, ExitStatus::exited(1)});
  auto printer = std::move(*devices.open_output("|lp -o raw"));
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->write_text("one ").ok());
  const IoResult refused = printer->write_text("two ");
  EXPECT_EQ(refused.error, ENOSPC);
  EXPECT_EQ(refused.done, 0u);
  // The third write by count, past the chosen second one. The refused write kept no bytes, so the
  // retry gives "one two " without a double.
  EXPECT_TRUE(printer->write_text("two ").ok());  // the retry
  EXPECT_FALSE(printer->close().ok());
  devices.refuse_next_open(EACCES);
  EXPECT_EQ(devices.open_output("/dev/usb/lp0").error().number, EACCES);

  // The refused open added no record, so only the first channel is here.
  ASSERT_EQ(devices.outputs().size(), 1u);
  EXPECT_EQ(devices.outputs()[0].target, "|lp -o raw");
  EXPECT_EQ(devices.outputs()[0].bytes, "one two ");
  EXPECT_EQ(devices.outputs()[0].writes, 3);
  EXPECT_TRUE(devices.outputs()[0].closed);
}

TEST(FakeDevicesTest, ASerialLineTalksToAScriptedModem) {
  FakeDevices devices;
  auto line = std::move(*devices.open_serial("/dev/ttyS1"));
  ASSERT_TRUE(line);
  // The reference stays good when a second line is opened below, since a deque does not move its
  // elements when one is added at the end.
  FakeSerialRecord& modem = devices.serials()[0];
  modem.respond = [](FakeSerialRecord& self) {
    if (self.written.ends_with("ATZ\r")) self.input += "ATZ\r\r\nOK\r\n";
  };
  EXPECT_TRUE(line->is_terminal());
  EXPECT_TRUE(line->configure({600, 8, 1, Parity::kNone}));
  EXPECT_EQ(testing::error_number(line->configure({1000, 8, 1, Parity::kNone})), EINVAL);
  // The refused speed of 1000 left the accepted settings in place.
  EXPECT_EQ(modem.settings->speed, 600u);
  EXPECT_TRUE(line->write(bytes_of("ATZ\r")).ok());
  std::uint8_t buffer[4];
  std::string heard;
  // The answer has 10 bytes, so the 4-byte buffer takes 4, 4 and 2; the next read moves 0 and ends
  // the loop.
  for (IoResult r = line->read_pending(buffer); r.done > 0; r = line->read_pending(buffer)) {
    heard.append(buffer, buffer + r.done);
  }
  EXPECT_EQ(heard, "ATZ\r\r\nOK\r\n");
  // Destroying the line closes it, and its record can still be read because devices owns it.
  line.reset();
  EXPECT_TRUE(modem.closed);

  // Affects lines opened from here on; the check for a terminal comes before the check of the
  // settings, hence ENOTTY.
  devices.serials_are_terminals(false);
  auto file = std::move(*devices.open_serial("/tmp/not-a-port"));
  EXPECT_FALSE(file->is_terminal());
  EXPECT_EQ(testing::error_number(file->configure({})), ENOTTY);
}

}  // namespace
}  // namespace platform::testing
