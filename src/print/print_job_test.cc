// The print job: the text stream's CR LF, the printer error question on a
// device that fails every write (Abort ends the job, Retry writes again), a
// print command that
// ended or refused its job, one that cannot be started, serial lines at the
// chosen speed, and a speed that is none of the five.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/fake_devices_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "print/print_testing.h"
#include "records/records_testing.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using platform::ExitStatus;
using print_testing::PrintTest;

// Adds nothing to PrintTest; it gives these tests a suite name of their own.
class PrintJobTest : public PrintTest {};

TEST_F(PrintJobTest, NotesAreATextStreamTheOtherRunsRaw) {
  PrintJob notes = *printer_open("LPT1", "", PrinterUse::kNotes);
  ASSERT_TRUE(notes.is_open());
  // A job for notes turns each "\n" into CR LF on its way out and leaves the form feed as it is.
  EXPECT_TRUE(notes.write("one\ntwo\n\f"));
  notes.close();
  PrintJob page = *printer_open("lpt1", "", PrinterUse::kCalendar);
  // The calendar page passes through unchanged. As a text stream its bare "\n" would have gained a
  // CR.
  EXPECT_TRUE(page.write("a\nb\r\n"));
  page.close();
  // Both jobs went to the same file, the second after the first: opening the printer again does
  // not empty it.
  EXPECT_EQ(printed(), "one\r\ntwo\r\n\fa\nb\r\n");
  EXPECT_TRUE(shots.empty());
}

TEST_F(PrintJobTest, AFullDeviceAsksAbortOrRetry) {
  environment.set("PLANIFEX_LPT1", "/dev/full");
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  ASSERT_TRUE(printer.is_open());
  answer('r');
  // Neither of the letters offered. The question must still be up afterwards for the A, which is
  // the third shot.
  answer('x');
  answer('A');
  EXPECT_FALSE(printer.write("page"));
  EXPECT_TRUE(printer.aborted());
  ASSERT_EQ(shots.size(), 3u);
  for (std::size_t shot = 0; shot < shots.size(); ++shot) {
    EXPECT_TRUE(shot_shows(shot, " Printer error ")) << shots[shot];
    EXPECT_TRUE(shot_shows(shot, " Abort or Retry? (A/R) ")) << shots[shot];
  }
  // The job is already aborted, so closing it asks nothing more; an extra question would find no
  // answer scripted.
  printer.close();
  EXPECT_FALSE(screen_testing::screen_contains(" Printer error "));
  EXPECT_EQ(win_count(), 1);

  // The next run is a job of its own: the Abort does not reach it.
  PrintJob next = *printer_open("LPT1", "", PrinterUse::kNotes);
  // The mark of an Abort is a member of the job and starts out false in each new one.
  EXPECT_FALSE(next.aborted());
}

TEST_F(PrintJobTest, TheQuestionWindowAndItsCursor) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
  // Armed after the printer is open, so that the first write of the job is the one that fails.
  devices.fail_write_at(1, EIO);
  std::vector<std::string> rows;
  std::string title_attrs, question_attrs;
  CurPos cursor;
  // Starts out true so that the check below cannot pass unless the hook has run and seen the
  // cursor.
  bool cursor_hidden = true;
  kbd_idle_set([&] {
    for (int row = 10; row <= 13; ++row) rows.push_back(screen_testing::row_text(row, 25, 36));
    title_attrs = screen_testing::row_attrs(10, 35, 15);
    question_attrs = screen_testing::row_attrs(12, 26, 2);
    cursor = cur_read();
    cursor_hidden = cur_hidden();
  });
  answer('a');
  EXPECT_FALSE(printer.write("x"));
  // One run of the hook adds four rows. The check also keeps the indexing below within the vector.
  ASSERT_EQ(rows.size(), 4u);
  // The window is 36 columns wide: two corners and 34 between them, here 9 + 15 for the title +
  // 10.
  EXPECT_EQ(rows[0],
            "\xC9" + std::string(9, '\xCD') + " Printer error " + std::string(10, '\xCD') + "\xBB");
  EXPECT_EQ(rows[1], "\xBA" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(rows[2], "\xBA Abort or Retry? (A/R) " + std::string(11, ' ') + "\xBA");
  EXPECT_EQ(rows[3], "\xC8" + std::string(34, '\xCD') + "\xBC");
  // The title begins at column 35: the window's left edge at 25, one corner and nine line
  // characters.
  EXPECT_EQ(title_attrs, "0E 0E 0E 0E 0E 0E 0E 0E 0E 0E 0E 0E 0E 0E 0E");
  EXPECT_EQ(question_attrs, "0F 0F");
  EXPECT_EQ(cursor.row, 12);
  // The cursor stands right behind the question: the inside begins at column 26 and the question
  // with its blanks is 23 characters long, 26 + 23 = 49.
  EXPECT_EQ(cursor.col, 49);
  EXPECT_FALSE(cursor_hidden);
  EXPECT_FALSE(screen_testing::screen_contains("Printer error"));
  // The question shows the cursor for its answer and has to hide it again when it closes.
  EXPECT_TRUE(cur_hidden());
}

TEST_F(PrintJobTest, RetryWritesWhatDidNotGo) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
  // The second write is the line "second\n". Its failure is met inside PrintJob::write, which asks
  // and sends again, so the caller just sees true.
  devices.fail_write_at(2, EIO);
  answer('R');
  EXPECT_TRUE(printer.write("first\n"));
  EXPECT_TRUE(printer.write("second\n"));
  EXPECT_TRUE(printer.write("third\n"));
  printer.close();
  // On a plain device Retry goes on with the same output instead of opening it again.
  ASSERT_EQ(devices.outputs().size(), 1u);
  EXPECT_EQ(devices.outputs()[0].target, printer_file.string());
  // "first" is there once: what had gone before the failure is not repeated. A print command
  // differs, as it gets the whole job again.
  EXPECT_EQ(devices.outputs()[0].bytes, "first\r\nsecond\r\nthird\r\n");
  EXPECT_TRUE(devices.outputs()[0].closed);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_FALSE(printer.aborted());
}

TEST_F(PrintJobTest, ACommandThatEndedIsStartedAgainWithTheWholeJob) {
  // "true" reads nothing: once the pipe is full the write fails with EPIPE
  // when the command ends, however fast it ends.
  environment.set("PLANIFEX_LPT1", "|true");
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  ASSERT_TRUE(printer.is_open());
  answer('r');
  answer('a');
  // 1 << 20 is 1048576 bytes, far more than a pipe holds by default, so the write cannot finish
  // into a command that reads nothing. After the Retry the command started anew ends the same way,
  // and the second question gets the Abort.
  EXPECT_FALSE(printer.write(std::string(1 << 20, 'x')));
  EXPECT_EQ(shots.size(), 2u);
  EXPECT_TRUE(printer.aborted());
  // Closing after Abort asks nothing more.
  printer.close();
  EXPECT_EQ(shots.size(), 2u);
}

TEST_F(PrintJobTest, AQueueThatRefusesTheJobIsAskedAgainWithTheWholeJob) {
  platform::testing::FakeProcesses processes;
  os.use(processes);
  environment.set("PLANIFEX_LPT1", "|lp -o raw");
  // Answers for the first command, which takes its input and then ends with status 1. The one
  // started by the Retry ends well, as a single question is expected.
  processes.answer(ExitStatus::exited(1));
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
  ASSERT_TRUE(printer.is_open());
  EXPECT_TRUE(printer.write("a\n"));
  EXPECT_TRUE(printer.write("b\n"));
  // The writes succeed without a question. The refusal shows in close(), which waits for the
  // command's end, asks, and on Retry starts the job again and waits once more.
  answer('r');
  printer.close();
  ASSERT_EQ(processes.started().size(), 2u);
  for (const auto& child : processes.started()) {
    // The text after the "|" is split into words, the program first.
    EXPECT_EQ(child.command.argv, (std::vector<std::string>{"lp", "-o", "raw"}));
    // Both commands got the whole job, with its line ends already turned into CR LF.
    EXPECT_EQ(child.input, "a\r\nb\r\n");
    // No command may be left behind unwaited, not even the one that refused the job.
    EXPECT_TRUE(child.waited);
  }
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, " Printer error "));
  EXPECT_FALSE(printer.aborted());
}

TEST_F(PrintJobTest, AbortOnARefusedJobEndsIt) {
  platform::testing::FakeProcesses processes;
  os.use(processes);
  environment.set("PLANIFEX_LPT1", "|lp");
  processes.answer(ExitStatus::exited(2));
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  EXPECT_TRUE(printer.write("page"));
  answer('a');
  printer.close();
  // Abort makes close() return at once, so no second command is started.
  EXPECT_EQ(processes.started().size(), 1u);
  EXPECT_TRUE(printer.aborted());
}

TEST_F(PrintJobTest, AJobGivenUpBeforeItsFirstByteIsNoRefusal) {
  platform::testing::FakeProcesses processes;
  os.use(processes);
  environment.set("PLANIFEX_LPT1", "|lp");
  processes.answer(ExitStatus::exited(1));
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  // The command was started on opening and ends with status 1, but nothing was sent to it. close()
  // asks about a failure only when there is a job to send again.
  printer.close();
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(processes.started().size(), 1u);
}

TEST_F(PrintJobTest, APrintCommandThatCannotBeStartedIsShown) {
  platform::testing::FakeProcesses processes;
  os.use(processes);
  environment.set("PLANIFEX_LPT1", "|lpr -P office");
  processes.answer(ExitStatus::not_started(ENOENT));
  // The error window waits for a key inside printer_open, so the key has to be queued before the
  // call.
  console.idle().key(' ');
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
  EXPECT_FALSE(printer.is_open());
  // A job that is not open turns the write down before it reaches the printer error question.
  EXPECT_FALSE(printer.write("x"));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, "[ Error ]")) << shots[0];
  // Only the first word of the command is named, without its options; the system's text for the
  // error follows on the next line.
  EXPECT_TRUE(shot_shows(0, "Cannot start the print command lpr:")) << shots[0];
  EXPECT_TRUE(shot_shows(0, "No such file or directory")) << shots[0];
}

TEST_F(PrintJobTest, APrinterThatCannotBeOpenedWritesNothingAndSaysNothing) {
  environment.set("PLANIFEX_LPT1", (directory / "no-such-dir" / "out").string());
  // The first port leads to a file in a directory that does not exist, the others to no printer
  // that can be opened. The speed has to be a valid one because of COM9: for a COM port it is
  // checked before anything is opened, and a bad one would give the program's end instead of a
  // job.
  for (const char* port : {"LPT1", "LPT3", "", "COM9"}) {
    PrintJob printer = *printer_open(port, "1200", PrinterUse::kCalendar);
    EXPECT_FALSE(printer.is_open()) << port;
    EXPECT_FALSE(printer.write("x"));
    printer.close();
    EXPECT_FALSE(printer.aborted());
  }
  EXPECT_TRUE(shots.empty());
}

TEST_F(PrintJobTest, SerialPrintersRunAtTheChosenSpeed) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  struct Case {
    const char* port;
    // Only the leading digits count, so the blanks that fill up the setting do no harm.
    const char* speed;
    // COM ports count from 1 and the devices from 0, so COM1 is /dev/ttyS0 and COM4 is /dev/ttyS3.
    const char* path;
    std::uint32_t bps;
  };
  // clang-format off
  const Case cases[] = {
      {"COM1", "300  ", "/dev/ttyS0", 300},  {"COM2", "2400 ", "/dev/ttyS1", 2400},
      {"com3", "9600",  "/dev/ttyS2", 9600}, {"COM4", "1200", "/dev/ttyS3", 1200},
      {"COM1", "4800 ", "/dev/ttyS0", 4800},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    PrintJob printer = *printer_open(c.port, c.speed, PrinterUse::kNotes);
    EXPECT_TRUE(printer.write("x\n"));
    printer.close();
    // Each case opens a line of its own, and the last record is the one just used.
    const platform::testing::FakeSerialRecord& line = devices.serials().back();
    EXPECT_EQ(line.path, c.path);
    ASSERT_TRUE(line.settings.has_value());
    EXPECT_EQ(line.settings->speed, c.bps);
    EXPECT_EQ(line.settings->data_bits, 8);
    EXPECT_EQ(line.settings->stop_bits, 1);
    EXPECT_EQ(line.settings->parity, platform::Parity::kNone);
    EXPECT_EQ(line.written, "x\r\n");
    EXPECT_TRUE(line.closed);
  }
}

TEST_F(PrintJobTest, ASerialOverrideThatIsAFileIsAppendedTo) {
  // The path is no serial device. If it opens as a line, printer_open finds that it is no
  // terminal, closes it and opens it as a plain output; if it does not, the override still lets it
  // go on to the plain output.
  environment.set("PLANIFEX_COM2", (directory / "com2.out").string());
  PrintJob printer = *printer_open("COM2", "2400 ", PrinterUse::kCalendar);
  ASSERT_TRUE(printer.is_open());
  EXPECT_TRUE(printer.write("raw\n"));
  printer.close();
  EXPECT_EQ(platform::testing::file_text(directory / "com2.out"), "raw\n");
}

// A serial device that refuses every setting.
class StubbornSerial final : public platform::SerialLine {
 public:
  // Has to be true for printer_open to try the speed at all; a line that is no terminal would be
  // closed and its path opened as an output.
  bool is_terminal() override { return true; }
  platform::OsResult<platform::Done> configure(const platform::LineSettings&) override {
    return platform::OsError{EIO};
  }
  platform::IoResult read_pending(std::span<std::uint8_t>) override { return {}; }
  platform::IoResult write(std::span<const std::uint8_t> bytes) override {
    // Takes all the bytes without an error, so setting the line is the one thing that fails.
    return {bytes.size(), 0};
  }
  void discard_input() override {}
  platform::OsResult<platform::Done> close() override { return platform::Done{}; }
};

class StubbornDevices final : public platform::Devices {
 public:
  platform::Opened<platform::ByteDevice> open_output(std::string_view) override {
    // With no plain output to be had, a job that is open can only be on the serial line.
    return platform::OsError{ENODEV};
  }
  platform::Opened<platform::SerialLine> open_serial(const std::string&) override {
    return std::unique_ptr<platform::SerialLine>(std::make_unique<StubbornSerial>());
  }
};

TEST_F(PrintJobTest, ASpeedTheLineRefusesIsShownExceptForThePhoneList) {
  StubbornDevices devices;
  os.use(devices);
  // One key for each error window expected. None is queued before the phone list's job, which has
  // to open without a window.
  console.idle().key(' ');
  PrintJob notes = *printer_open("COM1", "1200", PrinterUse::kNotes);
  // The refused speed is reported, yet the job is opened all the same and prints at whatever speed
  // the line has.
  EXPECT_TRUE(notes.is_open());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, "Error setting port speed"));
  console.idle().key(' ');
  PrintJob page = *printer_open("COM1", "1200", PrinterUse::kCalendar);
  EXPECT_EQ(shots.size(), 2u);
  PrintJob phones = *printer_open("COM1", "1200", PrinterUse::kPhoneList);
  EXPECT_TRUE(phones.is_open());
  EXPECT_EQ(shots.size(), 2u);
}

TEST_F(PrintJobTest, ASpeedThatIsNoneOfTheFiveEndsTheProgram) {
  // "1000" is a number but not one of the speeds. The empty text and " 1200" have no leading
  // digits, as a blank in front is not skipped. "12000" is compared as a whole, so the 1200 it
  // begins with does not count.
  for (const char* speed : {"1000", "", " 1200", "12000"}) {
    SCOPED_TRACE(speed);
    EXPECT_EQ(records_testing::output_of_end(
                  [speed] {
                    // The end is given back by printer_open as a value, and the helper is what
                    // carries it out, with status 1. The message repeats the speed text as it was
                    // given, with its blank.
                    return records_testing::end_of(printer_open("COM2", speed, PrinterUse::kNotes));
                  },
                  1, directory),
              std::string("\nInvalid speed set\n") + speed);
  }
}

}  // namespace
