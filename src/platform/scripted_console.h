// The scripted console backend for tests and benchmarks: the test queues key
// and mouse events (and idle pauses), the program reads them; nothing is
// drawn, the test reads the virtual screen.
//
// When the script is used up and the program waits for input, next_event
// answers "nothing" a bounded number of times (so idle handlers run) and then
// throws ScriptExhausted, so a test that forgets a key fails instead of
// hanging; a program that only looks is stopped after many more looks, or
// 30 seconds after the script ran out, whichever comes first.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("scripted console: no more input") {}
  // What the script waited for when its deadline passed.
  explicit ScriptExhausted(const std::string& waited)
      : std::runtime_error("scripted console: " + waited) {}
};

class ScriptedConsole final : public ConsoleBackend {
 public:
  ScriptedConsole& key(std::uint16_t code);
  ScriptedConsole& keys(std::initializer_list<std::uint16_t> codes);
  // Types the text as plain keys (scan code 0 for characters without one in
  // the table; the kit only looks at the character of typed keys).
  ScriptedConsole& text(std::string_view characters);
  ScriptedConsole& mouse(MouseAction action, MouseButton button, int row, int col);
  ScriptedConsole& click(int row, int col);  // left press and release
  // One empty wait: the next next_event returns nothing (idle handlers run).
  ScriptedConsole& idle(int count = 1);

  bool script_empty() const { return script_.empty(); }
  void clear_script() { script_.clear(); }
  void set_colour(bool colour) { colour_ = colour; }
  void set_mouse(bool mouse) { mouse_ = mouse; }
  void set_scroll_lock(bool on) { scroll_lock_ = on; }
  // Empty waits allowed after the script ran out before ScriptExhausted.
  void set_idle_limit(int waits) { idle_limit_ = waits; }

  int presents() const { return presents_; }
  // The timeout of the last next_event call (negative: without limit).
  int last_timeout() const { return last_timeout_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  // Every text written on the terminal given back, in order.
  const std::string& given_back() const { return given_back_; }

  void present(const VideoMemory& screen) override;
  std::optional<ConsoleEvent> next_event(int timeout_ms) override;
  void suspend() override { ++suspends_; }
  void resume() override {}
  void write_given_back(std::string_view text) override { given_back_ += text; }
  void beep() override { ++beeps_; }
  bool has_colour() const override { return colour_; }
  bool scroll_lock() const override { return scroll_lock_; }
  bool has_mouse() const override { return mouse_; }

 private:
  struct Step {
    bool idle = false;
    ConsoleEvent event;
  };
  std::deque<Step> script_;
  bool colour_ = true;
  bool mouse_ = true;
  bool scroll_lock_ = false;
  int idle_limit_ = 1000;
  int empty_waits_ = 0;
  int empty_polls_ = 0;
  std::optional<std::chrono::steady_clock::time_point> ran_out_;
  int last_timeout_ = 0;
  int presents_ = 0;
  int beeps_ = 0;
  int suspends_ = 0;
  std::string given_back_;
};

// The BIOS code of a plain typed character: the US keyboard's scan code for
// letters, digits and punctuation, scan code 0 for the rest.
std::uint16_t bios_code_for_char(unsigned char c);

}  // namespace platform
