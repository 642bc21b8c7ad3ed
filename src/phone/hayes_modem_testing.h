// Test support for dialing: a Hayes-type modem played on the master side of a
// pseudo-terminal pair (the program opens the slave as its COM device), a
// console whose keys come when the program waits for one, and a clock whose
// long waits mark the modem's transcript instead of taking time.
//
// The modem runs on a thread of its own. It records every byte it receives
// and answers each command at its carriage return: "ATZ" with its reset
// answer, "ATD..." with its dial answer, "ATH" with its hang-up answer;
// other commands get no answer. An answer goes out whole, or in pieces of a
// few bytes with a gap between them, as a slow modem sends it.
//
// Invariants: the transcript holds every received byte in order, with '~'
// where the program paused (the program never sends '~' itself); the
// conversation holds the same with every piece the modem sent, in brackets,
// where it went out between them; the test keeps a descriptor of its own on
// the slave, so the master never sees a hang-up while the program opens and
// closes the line, and what the modem sends stays on the line until a
// reader takes or discards it.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"

namespace phone_testing {

struct ModemAnswers {
  std::string reset = "\r\nOK\r\n";      // to "ATZ"; empty: no answer
  std::string dial = "\r\nCONNECT\r\n";  // to a dial command; empty: no answer
  std::string hang_up = "\r\nOK\r\n";    // to "ATH"; empty: no answer
  // 0: each answer goes out whole; else in pieces of this many bytes,
  // piece_gap apart.
  std::size_t piece_size = 0;
  std::chrono::milliseconds piece_gap{100};
};

class PtyModem {
 public:
  explicit PtyModem(ModemAnswers answers = {});
  ~PtyModem();
  PtyModem(const PtyModem&) = delete;
  PtyModem& operator=(const PtyModem&) = delete;

  // The slave's path: the device the program opens.
  const std::string& device() const { return slave_path_; }
  // Everything received so far, with the pause marks.
  std::string transcript();
  // Everything received and sent so far: received bytes as they are, each
  // piece sent in brackets ("ATZ\r[\r\nOK\r\n]~ATDT 555\r[...]").
  std::string conversation();
  // The dial commands received ("ATDT 555-1234\r"), in order.
  std::vector<std::string> dial_commands();
  // The answers to the commands received from now on.
  void set_answers(ModemAnswers answers);
  // The line's settings now, and as they were before the program opened it.
  termios settings() const;
  const termios& original_settings() const { return original_; }

  // Gives the bytes written before the pause time to arrive, then marks the
  // pause.
  void mark_pause();

 private:
  void run();
  void answer(const std::string& command);
  // Sends the pieces whose time has come.
  void send_due();

  struct Piece {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };

  ModemAnswers answers_;
  int master_ = -1;
  int observer_ = -1;
  std::string slave_path_;
  termios original_{};
  std::mutex mutex_;
  std::string transcript_;
  std::string conversation_;
  std::deque<Piece> outgoing_;
  std::string command_;
  std::vector<std::string> dial_commands_;
  std::chrono::steady_clock::time_point last_arrival_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A clock that stands still but for the waits asked of it. A wait of half a
// second or more is a pause of the modem dialer: it marks the modem's
// transcript and returns at once.
class PauseMarkingClock final : public platform::Clock {
 public:
  explicit PauseMarkingClock(PtyModem& modem) : modem_(modem) {}
  platform::LocalDateTime now() const override { return {1992, 8, 3, 9, 5, 0, 1}; }
  std::uint32_t ticks() const override {
    return static_cast<std::uint32_t>(elapsed_ms_ * 182 / 10000);
  }
  void sleep_ms(int milliseconds) override;
  std::vector<int> pauses() const { return pauses_; }

 private:
  PtyModem& modem_;
  std::uint64_t elapsed_ms_ = 0;
  std::vector<int> pauses_;
};

// A console of keys given in order, each when its condition holds: by
// default once the program waits for a key (its key reader has run the idle
// handler since the last key was given), so that a key meant for "press any
// key" is not taken by a loop that only looks whether one is there. Waits
// take a millisecond of real time. Ten seconds after the last key (or the
// first look) without a key to give, whether the program waits or only
// looks, the test fails naming what the next key waited for, and the look
// throws platform::ScriptExhausted to end the program's loop.
class WaitingConsole final : public platform::ConsoleBackend {
 public:
  // Installs the idle handler that tells when the program waits.
  void install();
  // A key given once the program waits for one; before runs just before.
  WaitingConsole& key(std::uint16_t code, std::function<void()> before = {});
  // A key given once the condition holds, to a wait or a look; what names
  // the condition in the failure when it never holds.
  WaitingConsole& key_when(std::uint16_t code, std::function<bool()> condition,
                           std::string what = "its condition");
  bool empty() const { return steps_.empty(); }

  void present(const platform::VideoMemory&) override {}
  std::optional<platform::ConsoleEvent> next_event(int timeout_ms) override;
  void suspend() override {}
  void resume() override {}
  void beep() override {}
  bool has_colour() const override { return true; }
  bool scroll_lock() const override { return false; }
  bool has_mouse() const override { return false; }

 private:
  struct Step {
    std::uint16_t code = 0;
    std::function<bool()> condition;  // empty: when the program waits
    std::function<void()> before;
    std::string what;
  };
  std::deque<Step> steps_;
  bool waiting_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_key_;
};

}  // namespace phone_testing
