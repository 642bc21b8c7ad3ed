// The terminal console without a terminal: curses writes into a file and
// reads its input from a pipe, so presenting and the curses side of key and
// mouse decoding are checked on any machine.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/os/state_reset.h"
#include "platform/signals.h"

namespace platform {
namespace {

// Runs a real console against a temporary file and a pipe, on a fixed size of 100 x 30 cells and
// the tmux-256color terminal type. Output tests note the file's size, present a VideoMemory and
// compare the bytes added since; input tests write raw bytes or raise signals and check what
// next_event gives back. The console borrows both streams, so it is built after them and destroyed
// before they are closed.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_state_reset();
    // Neither a file nor a pipe has a window size, so curses takes it from these variables; they
    // must be set before the console is built.
    setenv("LINES", "30", 1);
    setenv("COLUMNS", "100", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    output_ = std::tmpfile();
    ASSERT_NE(output_, nullptr);
    ASSERT_EQ(pipe(pipe_), 0);
    // From here the stream owns the pipe's read end and fclose closes it; only the write end is
    // closed by its descriptor.
    input_ = fdopen(pipe_[0], "r");
    console_ = std::make_unique<TerminalConsole>(TerminalOptions{output_, input_, "tmux-256color"});
  }

  void TearDown() override {
    console_.reset();
    app_state_reset();
    if (input_ != nullptr) std::fclose(input_);
    if (pipe_[1] >= 0) close(pipe_[1]);
    if (output_ != nullptr) std::fclose(output_);
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }

  // The bytes wait in the pipe until the console reads them. A failed ASSERT here leaves only this
  // helper, not the test that called it.
  void type(const std::string& bytes) {
    ASSERT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Asks the descriptor, so bytes still in a stdio buffer are not counted: the tests rely on the
  // console having flushed when a call returns.
  long output_size() const {
    struct stat info {};
    fstat(fileno(output_), &info);
    return static_cast<long>(info.st_size);
  }

  std::string output_since(long offset) const {
    std::string text(static_cast<std::size_t>(output_size() - offset), '\0');
    // pread leaves the file position alone, so reading back does not change where the console
    // writes next.
    if (pread(fileno(output_), text.data(), text.size(), offset) < 0) text.clear();
    return text;
  }

  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalConsole> console_;
};

TEST_F(TerminalConsoleTest, PresentSendsOnlyWhatChanged) {
  EXPECT_TRUE(console_->has_colour());
  EXPECT_TRUE(console_->has_mouse());
  EXPECT_TRUE(console_->utf8());
  VideoMemory screen;
  console_->present(screen);
  // Measured after the first present, which paints the whole screen, so only the second one is
  // compared.
  long before = output_size();
  console_->present(screen);
  EXPECT_EQ(output_size(), before) << "an unchanged screen sends nothing";

  screen.set_cell(10, 20, 0x1FC9);  // a double corner, white on blue
  console_->present(screen);
  const std::string sent = output_since(before);
  EXPECT_NE(sent.find("\u2554"), std::string::npos);
  EXPECT_LT(sent.size(), 64u) << "one cell costs a cursor move, colours and the character";
}

TEST_F(TerminalConsoleTest, UpdatesSendNoTrailerAndAHiddenCursorIsNotMoved) {
  // The 80 x 25 screen is centred in 100 x 30: screen row 10, column 20 is
  // terminal row 12, column 30 (cup counts from 1).
  VideoMemory screen;
  screen.cursor().shape = 0x2000;  // hidden
  console_->present(screen);
  long before = output_size();
  screen.set_cell(10, 20, 0x1F41);  // 'A', bright white on blue
  console_->present(screen);
  // Row 10 + 2 + 1 = 13 and column 20 + 10 + 1 = 31. Attribute 0x1F is foreground 15, sent as 97,
  // on background 1; blue is 1 in PC colours but 4 in the terminal's, hence 44.
  EXPECT_EQ(output_since(before), "\x1b[13;31H\x1b[97m\x1b[44mA");
  before = output_size();
  screen.set_cell(10, 21, 0x1F42);
  console_->present(screen);
  EXPECT_EQ(output_since(before), "B") << "no move, no rendition: the cursor is there";
  before = output_size();
  screen.set_cell(10, 23, 0x1E43);  // yellow on blue, one cell further
  console_->present(screen);
  // The cursor stands one cell short after the B, so a single step right is enough. Only the
  // foreground differs from the last rendition, so the background is not sent again.
  EXPECT_EQ(output_since(before), "\x1b[C\x1b[93mC");

  // A cursor that is shown is placed after the drawing, then shown.
  before = output_size();
  screen.cursor() = {5, 5, 0x0607};
  console_->present(screen);
  std::string sent = output_since(before);
  // Row 5 + 2 + 1 = 8, column 5 + 10 + 1 = 16. No cell changed, so the move is the first thing
  // sent.
  EXPECT_EQ(sent.find("\x1b[8;16H"), 0u) << sent;
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos) << sent;
  // Hidden again: hidden first, and not moved back after the drawing.
  before = output_size();
  screen.cursor().shape = 0x2000;
  screen.set_cell(0, 0, 0x1E44);
  console_->present(screen);
  sent = output_since(before);
  EXPECT_EQ(sent.find("\x1b[?25l"), 0u) << sent;
  EXPECT_EQ(sent.substr(sent.size() - 1), "D") << sent;
}

TEST_F(TerminalConsoleTest, RestoreLeavesTheNormalRenditionAndTheCursorOnTheLastLine) {
  VideoMemory screen;
  // Fills the screen with coloured blanks, so that a rendition other than the normal one is in
  // force when restore runs.
  screen.fill(0x4E20);  // yellow on red
  screen.cursor().shape = 0x2000;
  console_->present(screen);
  const long before = output_size();
  console_->restore();
  const std::string sent = output_since(before);
  const std::size_t reset = sent.find("\x1b[m");
  const std::size_t last_line = sent.find("\x1b[30;1H");
  EXPECT_NE(reset, std::string::npos) << sent;
  EXPECT_NE(last_line, std::string::npos) << sent;
  // The order matters: the colours must be off before the cursor reaches the line where the next
  // program starts writing.
  EXPECT_LT(reset, last_line) << sent;
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos) << "the cursor shown: " << sent;
}

TEST_F(TerminalConsoleTest, ResizeRepaintsEverythingFromACleanScreen) {
  VideoMemory screen;
  screen.set_cell(3, 4, 0x1F41);
  console_->present(screen);
  // raise returns only after a handler in this thread has run, so the signal has been noted before
  // the next present.
  raise(SIGWINCH);
  const long before = output_size();
  console_->present(screen);
  const std::string sent = output_since(before);
  EXPECT_EQ(sent.find("\x1b[m\x0f\x1b[H\x1b[J"), 0u) << "reset, then clear";
  EXPECT_NE(sent.find("\x1b[97m\x1b[44mA"), std::string::npos);
  // Waiting for a key afterwards draws nothing more.
  const long repainted = output_size();
  type("k");
  ASSERT_TRUE(console_->next_event(2000).has_value());
  // Reading a key through curses can refresh its own window, which would draw over what the writer
  // has put on the terminal.
  EXPECT_EQ(output_size(), repainted);
}

TEST_F(TerminalConsoleTest, TheTerminalGivenBackIsClearedForTheBannerAndRepaintedAfter) {
  VideoMemory screen;
  screen.set_cell(3, 4, 0x1F41);
  console_->present(screen);
  long before = output_size();
  console_->write_given_back("not while the screen is shown\n");
  EXPECT_EQ(output_size(), before);
  console_->suspend();
  // Taken after suspend, so that whatever suspend itself sends is not compared with the banner.
  before = output_size();
  console_->write_given_back("Type EXIT to return to calendar\n");
  // The clear string of tmux-256color, then the banner.
  EXPECT_EQ(output_since(before), "\x1b[H\x1b[JType EXIT to return to calendar\n");
  before = output_size();
  console_->resume();
  // The screen memory has not changed since the first present, yet the cell must be sent again
  // because the banner replaced it on the terminal.
  console_->present(screen);
  const std::string sent = output_since(before);
  EXPECT_NE(sent.find("\x1b[97m\x1b[44mA"), std::string::npos) << sent;
}

TEST_F(TerminalConsoleTest, KeysThroughCurses) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint16_t code;
  };
  // In these sequences the number after the semicolon is 1 plus the modifiers: 2 is Shift, 5 is
  // Ctrl. In the row with the unknown sequence, the same call that drops it must go on to deliver
  // the q.
  const Case cases[] = {
      {"Ctrl-Home from the terminfo entry", "\x1b[1;5H", keys::CtrlHome},
      {"Home as ESC [1~", "\x1b[1~", keys::Home},
      {"grey plus added with define_key", "\x1bOk", keys::GreyPlus},
      {"Shift-F1", "\x1b[1;2P", keys::shift_f(1)},
      {"Alt-X from an ESC prefix", "\x1bx", keys::alt('x')},
      {"Alt-F3 as ESC before F3", "\x1b\x1bOR", keys::alt_f(3)},
      {"Ctrl-Enter from tmux extended keys", "\x1b[13;5u", keys::CtrlEnter},
      {"an unknown sequence is dropped", "\x1b[99~q", keys::typed('q')},
      {"a code page 437 letter in UTF-8", "\xc3\xa9", 0x0082},
  };
  for (const Case& c : cases) {
    type(c.bytes);
    const std::optional<ConsoleEvent> event = console_->next_event(2000);
    ASSERT_TRUE(event.has_value()) << c.what;
    EXPECT_EQ(event->kind, ConsoleEvent::Kind::Key) << c.what;
    EXPECT_EQ(event->key, c.code) << c.what;
  }
  // A wait of 0 only polls; it shows that no case left bytes behind that a later call would take
  // for keys.
  EXPECT_FALSE(console_->next_event(0).has_value());
}

TEST_F(TerminalConsoleTest, F12TogglesScrollLockWithoutAKey) {
  EXPECT_FALSE(console_->scroll_lock());
  type("\x1b[24~");
  // The toggle ends the wait without an event, long before the two seconds need to pass.
  EXPECT_FALSE(console_->next_event(2000).has_value());
  EXPECT_TRUE(console_->scroll_lock());
  type("\x1b[24~a");
  // With both keys waiting, the toggle still ends this call on its own; the a stays queued for the
  // next one.
  EXPECT_FALSE(console_->next_event(2000).has_value());
  EXPECT_FALSE(console_->scroll_lock());
  const std::optional<ConsoleEvent> event = console_->next_event(2000);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->key, keys::typed('a'));
}

TEST_F(TerminalConsoleTest, MouseReportsInScreenCoordinates) {
  // The 80 x 25 screen is centred in 100 x 30: row 2, column 10 is its corner.
  auto report = [](int button, int row, int col) {
    // A report carries button, column and row as single bytes, column before row. Places count
    // from 1 and are offset by 32, hence 33: column 17 is sent as 50.
    return std::string("\x1b[M") + static_cast<char>(button) + static_cast<char>(33 + col) +
           static_cast<char>(33 + row);
  };
  // Button byte 32 is a left press, 64 adds the motion bit, and 35 is a release that does not say
  // which button. The Left expected for the release must therefore come from the earlier press.
  type(report(32, 2 + 5, 10 + 7) + report(64, 2 + 6, 10 + 9) + report(35, 2 + 6, 10 + 9));
  const MouseEvent want[] = {
      {MouseAction::Press, MouseButton::Left, 5, 7},
      {MouseAction::Drag, MouseButton::Left, 6, 9},
      {MouseAction::Release, MouseButton::Left, 6, 9},
  };
  for (const MouseEvent& m : want) {
    const std::optional<ConsoleEvent> event = console_->next_event(2000);
    ASSERT_TRUE(event.has_value());
    ASSERT_EQ(event->kind, ConsoleEvent::Kind::Mouse);
    EXPECT_EQ(event->mouse.action, m.action);
    EXPECT_EQ(event->mouse.button, m.button);
    EXPECT_EQ(event->mouse.row, m.row);
    EXPECT_EQ(event->mouse.col, m.col);
  }
}

TEST_F(TerminalConsoleTest, SignalFlagsStopTheWaitBeforeWaitingKeys) {
  type("a");
  signal_simulate_break();
  // The pending break wins over the key already in the pipe, and next_event leaves the flag for
  // signal_take_break to collect.
  EXPECT_FALSE(console_->next_event(2000).has_value());
  EXPECT_TRUE(signal_take_break());
  const std::optional<ConsoleEvent> event = console_->next_event(2000);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->key, keys::typed('a'));
  type("b");
  signal_simulate_terminate();
  EXPECT_FALSE(console_->next_event(2000).has_value());
}

TEST_F(TerminalConsoleTest, AWaitWithoutLimitEndsOnInputAndOnASignal) {
  // Another thread types a key, then sends Ctrl-Break to this one.
  const pthread_t waiting = pthread_self();
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    type("k");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiting, SIGINT);
  });
  const std::optional<ConsoleEvent> event = console_->next_event(-1);
  EXPECT_FALSE(console_->next_event(-1).has_value());
  // Joined before the ASSERT below: returning from the test with a joinable std::thread would
  // terminate the program.
  other.join();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->key, keys::typed('k'));
  EXPECT_TRUE(signal_take_break());
  // The signals are let in again after the wait.
  sigset_t now;
  // With a null new set the call changes nothing and only reads the current mask.
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  EXPECT_FALSE(sigismember(&now, SIGINT));
}

// A terminal whose other side goes away (its window closed, tmux killed)
// while nobody sends SIGHUP: the wait ends as on SIGTERM instead of waking
// again and again on a line that only answers end of file. A pipe reports
// the hang-up alone; a pseudo-terminal reports it with POLLIN.
TEST(TerminalConsoleHangupTest, ATerminalThatWentAwayEndsTheWaitAsATerminate) {
  app_state_reset();
  setenv("LINES", "30", 1);
  setenv("COLUMNS", "100", 1);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  std::FILE* output = std::tmpfile();
  std::FILE* input = fdopen(slave, "r");
  {
    TerminalConsole console(TerminalOptions{output, input, "tmux-256color"});
    close(master);
    // Without the hang-up seen, the wait would spin until its limit.
    EXPECT_FALSE(console.next_event(2000).has_value());
    EXPECT_TRUE(signal_terminate_requested());
  }
  std::fclose(input);
  std::fclose(output);
  app_state_reset();
  unsetenv("LINES");
  unsetenv("COLUMNS");
}

TEST_F(TerminalConsoleTest, OnlyOneConsoleAtATime) {
  // The fixture already holds a live console, so building a second one must throw.
  EXPECT_THROW(TerminalConsole(TerminalOptions{output_, input_, "tmux-256color"}), TerminalError);
}

}  // namespace
}  // namespace platform
