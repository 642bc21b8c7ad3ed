// The pseudo-terminal modem, the pause-marking clock and the waiting console
// of hayes_modem_testing.h.
#include "phone/hayes_modem_testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/scripted_console.h"
#include "screen/keyboard.h"

namespace phone_testing {
namespace {

using namespace std::chrono_literals;

// How long bytes written before a pause are given to reach the master, and
// how long the line must then have been quiet.
constexpr auto kArrivalGrace = 100ms;
constexpr auto kQuiet = 50ms;
// Bounds the wait in mark_pause(), so a line that never falls quiet still gets its mark.
constexpr auto kMarkLimit = 3s;
// How long the console waits for the program to take its next key.
constexpr auto kKeyDeadline = 10s;

// Only the command is folded to upper case, so prefix must be given in capitals; "atdt 555" then
// begins with "ATD".
bool begins(std::string_view command, std::string_view prefix) {
  if (command.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(command[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

PtyModem::PtyModem(ModemAnswers answers) : answers_(std::move(answers)) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master_, 0);
  // Without a master no thread is started, and the destructor skips what was not opened.
  if (master_ < 0) return;
  EXPECT_EQ(::grantpt(master_), 0);
  EXPECT_EQ(::unlockpt(master_), 0);
  // Copied into a string because ptsname may return a static buffer that a later call overwrites.
  slave_path_ = ::ptsname(master_);
  observer_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(observer_, 0);
  // Read before the constructor returns, and so before a program can learn the device's path from
  // this object and change its settings.
  EXPECT_EQ(::tcgetattr(observer_, &original_), 0);
  last_arrival_ = std::chrono::steady_clock::now();
  // Started last, since run() uses the descriptors and the arrival time set above without further
  // checks.
  thread_ = std::thread([this] { run(); });
}

PtyModem::~PtyModem() {
  stop_ = true;
  // The thread must have ended before the descriptors it polls and writes are closed. It sees
  // stop_ at its next turn, as a poll waits at most 5 ms.
  if (thread_.joinable()) thread_.join();
  if (observer_ >= 0) ::close(observer_);
  if (master_ >= 0) ::close(master_);
}

void PtyModem::run() {
  while (!stop_) {
    send_due();
    pollfd ready{master_, POLLIN, 0};
    // The short timeout gives send_due() and the stop_ check their turn even when nothing arrives.
    if (::poll(&ready, 1, 5) != 1 || (ready.revents & POLLIN) == 0) continue;
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    // Finished commands are collected under the lock and answered after it is released, because
    // answer() locks the same non-recursive mutex.
    std::vector<std::string> commands;
    {
      const std::lock_guard lock(mutex_);
      last_arrival_ = std::chrono::steady_clock::now();
      for (ssize_t i = 0; i < n; ++i) {
        transcript_ += buffer[i];
        conversation_ += buffer[i];
        // Kept between reads, so a command that arrives in several parts is still answered once,
        // at its carriage return.
        command_ += buffer[i];
        if (buffer[i] == '\r') {
          commands.push_back(command_);
          command_.clear();
        }
      }
    }
    for (const std::string& command : commands) answer(command);
  }
}

void PtyModem::answer(const std::string& command) {
  const std::lock_guard lock(mutex_);
  std::string reply;
  if (begins(command, "ATZ")) {
    reply = answers_.reset;
  } else if (begins(command, "ATD")) {
    dial_commands_.push_back(command);
    reply = answers_.dial;
  } else if (begins(command, "ATH")) {
    reply = answers_.hang_up;
  }
  // An empty reply may make size 0, but the loop below is then not entered, so it cannot stand
  // still.
  const std::size_t size = answers_.piece_size == 0 ? reply.size() : answers_.piece_size;
  // New pieces queue behind those still waiting, which keeps the due times in order. With
  // piece_size 4 and the default gap, the six bytes of "\r\nOK\r\n" go out as four, then two 100
  // ms later.
  auto due = outgoing_.empty() ? std::chrono::steady_clock::now() : outgoing_.back().due;
  for (std::size_t at = 0; at < reply.size(); at += size) {
    if (at > 0) due += answers_.piece_gap;
    outgoing_.push_back({due, reply.substr(at, size)});
  }
}

void PtyModem::send_due() {
  // Held over both the write and its record, so that a pause mark cannot fall between them.
  const std::lock_guard lock(mutex_);
  while (!outgoing_.empty() && outgoing_.front().due <= std::chrono::steady_clock::now()) {
    const std::string& bytes = outgoing_.front().bytes;
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    conversation_ += '[' + bytes + ']';
    outgoing_.pop_front();
  }
}

std::string PtyModem::conversation() {
  const std::lock_guard lock(mutex_);
  return conversation_;
}

void PtyModem::set_answers(ModemAnswers answers) {
  const std::lock_guard lock(mutex_);
  // Pieces already queued keep their old text; only commands answered after this use the new
  // answers.
  answers_ = std::move(answers);
}

std::string PtyModem::transcript() {
  const std::lock_guard lock(mutex_);
  return transcript_;
}

std::vector<std::string> PtyModem::dial_commands() {
  const std::lock_guard lock(mutex_);
  return dial_commands_;
}

termios PtyModem::settings() const {
  termios modes{};
  // Both descriptors on the slave share one set of terminal settings, so the test's own shows what
  // the program has set.
  EXPECT_EQ(::tcgetattr(observer_, &modes), 0);
  return modes;
}

void PtyModem::mark_pause() {
  const auto start = std::chrono::steady_clock::now();
  // Slept without the lock, so that the modem's thread can go on recording arrivals.
  std::this_thread::sleep_for(kArrivalGrace);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    {
      const std::lock_guard lock(mutex_);
      // If the last byte came 80 ms after start, the first look at 100 ms finds only 20 ms of
      // quiet, and the mark follows at about 130 ms.
      if (now - last_arrival_ >= kQuiet || now - start >= kMarkLimit) {
        transcript_ += '~';
        conversation_ += '~';
        return;
      }
    }
    std::this_thread::sleep_for(10ms);
  }
}

void PauseMarkingClock::sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  if (milliseconds >= 500) {
    pauses_.push_back(milliseconds);
    modem_.mark_pause();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  // Counted in full for marked pauses too, so ticks() moves on as if the time had passed: 1000 ms
  // adds about 18 ticks.
  elapsed_ms_ += static_cast<std::uint64_t>(milliseconds);
}

void WaitingConsole::install() {
  // The handler captures this, so the console must live as long as the handler may be called.
  kbd_idle_set([this] { waiting_ = true; });
}

WaitingConsole& WaitingConsole::key(std::uint16_t code, std::function<void()> before) {
  steps_.push_back({code, {}, std::move(before), "the program to wait for a key"});
  return *this;
}

WaitingConsole& WaitingConsole::key_when(std::uint16_t code, std::function<bool()> condition,
                                         std::string what) {
  steps_.push_back({code, std::move(condition), {}, std::move(what)});
  return *this;
}

std::optional<platform::ConsoleEvent> WaitingConsole::next_event(int timeout_ms) {
  const auto now = std::chrono::steady_clock::now();
  // The deadline runs from the first look and not from construction, so slow set-up does not use
  // it up.
  if (!last_key_) last_key_ = now;
  if (!steps_.empty()) {
    Step& step = steps_.front();
    // A step with a condition ignores waiting_, so its key can also go to a loop that merely
    // looks.
    if (step.condition ? step.condition() : waiting_) {
      // Copied out because pop_front() below destroys the step.
      const std::uint16_t code = step.code;
      if (step.before) step.before();
      steps_.pop_front();
      // The next plain key then needs a fresh run of the idle handler.
      waiting_ = false;
      last_key_ = now;
      return platform::ConsoleEvent::key_event(code);
    }
  }
  if (now - *last_key_ > kKeyDeadline) {
    char code[8];
    std::snprintf(code, sizeof code, "%04X", steps_.empty() ? 0u : steps_.front().code);
    const std::string waited = steps_.empty()
                                   ? "the program asked for a key after the last one"
                                   : "no key given within 10 s: the key " + std::string(code) +
                                         " waited for " + steps_.front().what;
    // Restarted so that a caller that catches the exception and looks again gets a full deadline
    // before the next failure.
    last_key_ = now;
    ADD_FAILURE() << waited;
    throw platform::ScriptExhausted(waited);
  }
  // A positive timeout of whatever length sleeps just 1 ms, so conditions are looked at again
  // soon; a zero timeout returns at once.
  if (timeout_ms > 0) std::this_thread::sleep_for(1ms);
  return std::nullopt;
}

}  // namespace phone_testing
