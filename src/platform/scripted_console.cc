// The scripted console backend.
#include "platform/scripted_console.h"

#include "platform/bios_keys.h"

namespace platform {

ScriptedConsole& ScriptedConsole::key(std::uint16_t code) {
  script_.push_back({false, ConsoleEvent::key_event(code)});
  return *this;
}

ScriptedConsole& ScriptedConsole::keys(std::initializer_list<std::uint16_t> codes) {
  for (std::uint16_t code : codes) key(code);
  return *this;
}

ScriptedConsole& ScriptedConsole::text(std::string_view characters) {
  // Where char is signed, a byte such as 0xE9 would be negative without the cast.
  for (char c : characters) key(keys::typed(static_cast<unsigned char>(c)));
  return *this;
}

ScriptedConsole& ScriptedConsole::mouse(MouseAction action, MouseButton button, int row, int col) {
  script_.push_back({false, ConsoleEvent::mouse_event({action, button, row, col})});
  return *this;
}

ScriptedConsole& ScriptedConsole::click(int row, int col) {
  // Queues two steps, so the program needs two next_event calls to see a whole click.
  mouse(MouseAction::Press, MouseButton::Left, row, col);
  return mouse(MouseAction::Release, MouseButton::Left, row, col);
}

ScriptedConsole& ScriptedConsole::idle(int count) {
  // The event of an idle step is left at its default and never handed out; a count of 0 or less
  // queues nothing.
  for (int i = 0; i < count; ++i) script_.push_back({true, {}});
  return *this;
}

void ScriptedConsole::present(const VideoMemory&) { ++presents_; }

std::optional<ConsoleEvent> ScriptedConsole::next_event(int timeout_ms) {
  last_timeout_ = timeout_ms;
  if (script_.empty()) {
    // Looking without waiting is how callers poll; a caller that polls without
    // end is stopped too, after many more looks.
    const auto now = std::chrono::steady_clock::now();
    // The 30 seconds run from the first call that finds the script empty, not from the call that
    // took the last step.
    if (!ran_out_) ran_out_ = now;
    // Only the counter for this kind of call goes up; a negative timeout counts as a wait. With
    // idle_limit_ 1000, a thousand waits return nothing and the next one throws.
    if (timeout_ms != 0 ? ++empty_waits_ > idle_limit_ : ++empty_polls_ > 1000000) {
      throw ScriptExhausted("no more input: the program waited for a key after the last one");
    }
    if (now - *ran_out_ > std::chrono::seconds(30)) {
      throw ScriptExhausted(
          "no more input: the program looked for a key for 30 s after the last one");
    }
    return std::nullopt;
  }
  // Taking a step, even an idle one, restores the full allowance, so a test may queue more input
  // after the script ran out.
  empty_waits_ = 0;
  empty_polls_ = 0;
  ran_out_.reset();
  Step step = script_.front();
  script_.pop_front();
  if (step.idle) return std::nullopt;
  return step.event;
}

}  // namespace platform
