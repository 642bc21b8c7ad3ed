// The key reader and its input queue. Invariants: codes leave the queue in
// the order they were pushed or arrived; a hot key never reaches a caller of
// kbd_get while hot keys are enabled; the screen is presented before every
// wait that may block; the idle handler never runs inside itself; no wait
// lasts past the idle handler's due time.
#include "screen/keyboard.h"

#include <deque>
#include <utility>

#include "platform/os/state_reset.h"
#include "platform/signals.h"
#include "platform/video_memory.h"
#include "screen/kit_internal.h"

namespace {

// Looks without a key after which polling waits kPollWaitMs each time.
constexpr int kBusyPolls = 8;
constexpr int kPollWaitMs = 10;

struct KeyboardState;
KeyboardState& state();

// The defaults: the program is to end, which main alone does; the request
// goes up to it. Once one is on its way, later signals add nothing.
void end_request(KbdEndRequest::Why why);
void default_break() { end_request(KbdEndRequest::Why::kBreak); }
void default_terminate() { end_request(KbdEndRequest::Why::kTerminate); }

struct KeyboardState {
  std::deque<int> queue;
  std::map<int, KbdHotkeyHandler> hotkeys;
  int hotkeys_enabled = 1;
  int running_hotkey = 0;  // the hot key whose handler runs now (not re-entered)
  KbdHandler idle;
  KbdIdleDue idle_due;
  bool in_idle = false;
  KbdHandler on_break = default_break;
  KbdHandler on_terminate = default_terminate;
  bool terminate_seen = false;
  bool end_requested = false;  // a default handler sent the end up
  int esc_allowed = 1;
  int empty_polls = 0;  // looks in a row that found nothing
};

KeyboardState& state() {
  static KeyboardState s;
  return s;
}

void end_request(KbdEndRequest::Why why) {
  state().end_requested = true;
  throw KbdEndRequest{why};
}

void check_signals_now() {
  KeyboardState& s = state();
  // While the end goes up (the stack unwinding on its way to main), a
  // further signal is not answered again.
  if (s.end_requested) return;
  if (platform::signal_take_break() && s.on_break) {
    KbdHandler handler = s.on_break;
    handler();
  }
  if (platform::signal_terminate_requested() && !s.terminate_seen) {
    s.terminate_seen = true;
    if (s.on_terminate) {
      KbdHandler handler = s.on_terminate;
      handler();
    }
  }
}

void run_idle() {
  KeyboardState& s = state();
  if (!s.idle || s.in_idle) return;
  s.in_idle = true;
  KbdHandler handler = s.idle;  // the handler may replace itself
  try {
    handler();
  } catch (...) {
    s.in_idle = false;
    throw;
  }
  s.in_idle = false;
}

// How long a wait may last before the idle handler has work: -1 without
// limit, 0 when it has work now.
int idle_wait_ms() {
  const KeyboardState& s = state();
  if (!s.idle || s.in_idle || !s.idle_due) return -1;
  const int due = s.idle_due();
  return due < 0 ? -1 : due;
}

// Runs the key's hot key handler when it has one; true when it ran.
bool run_hotkey(int code) {
  KeyboardState& s = state();
  if (!s.hotkeys_enabled || code == s.running_hotkey) return false;
  auto it = s.hotkeys.find(code);
  if (it == s.hotkeys.end() || !it->second) return false;
  KbdHotkeyHandler handler = it->second;
  const int outer = s.running_hotkey;
  s.running_hotkey = code;
  try {
    handler(code);
  } catch (...) {
    s.running_hotkey = outer;
    throw;
  }
  s.running_hotkey = outer;
  return true;
}

}  // namespace

namespace screen::internal {

std::optional<InputCode> queue_take() {
  KeyboardState& s = state();
  if (s.queue.empty()) return std::nullopt;
  const int code = s.queue.front();
  s.queue.pop_front();
  return code;
}

std::optional<InputCode> queue_peek() {
  KeyboardState& s = state();
  if (s.queue.empty()) return std::nullopt;
  return s.queue.front();
}

bool queue_empty() { return state().queue.empty(); }

bool pump(int timeout_ms) {
  if (!platform::console_attached()) return false;
  platform::ConsoleBackend& backend = platform::console();
  if (timeout_ms != 0) backend.present(platform::video_memory());
  std::optional<platform::ConsoleEvent> event = backend.next_event(timeout_ms);
  if (!event) return false;
  if (event->kind == platform::ConsoleEvent::Kind::Key) {
    state().queue.push_back(event->key);
    return true;
  }
  mouse_apply(event->mouse);
  if (event->mouse.action == platform::MouseAction::Release && mouse_reports_buttons()) {
    state().queue.push_back(event->mouse.button == platform::MouseButton::Left ? kKeyMouseLeft
                                                                               : kKeyMouseRight);
  }
  return true;
}

void check_signals() { check_signals_now(); }

void poll() {
  KeyboardState& s = state();
  if (!s.queue.empty()) {
    s.empty_polls = 0;
    return;
  }
  check_signals_now();
  if (!platform::console_attached()) return;
  // An occasional look costs nothing; a loop that keeps looking is slowed to
  // short waits, so it neither spins nor keeps the screen from being shown.
  platform::console().present(platform::video_memory());
  const bool busy = s.empty_polls >= kBusyPolls;
  if (pump(busy ? kPollWaitMs : 0) && !s.queue.empty()) {
    s.empty_polls = 0;
  } else if (!busy) {
    ++s.empty_polls;
  }
}

void wait_for_input() {
  // Waiting for input without a console would never end: stop loudly.
  if (!platform::console_attached()) platform::console();
  check_signals();
  state().empty_polls = 0;  // a caller that waits does not spin
  int wait_ms = idle_wait_ms();
  if (wait_ms == 0) {
    run_idle();
    // A handler still due after running waits the shortest time, not none.
    wait_ms = idle_wait_ms();
    if (wait_ms == 0) wait_ms = 1;
  }
  if (!pump(wait_ms)) run_idle();
}

void reset_keyboard() { state() = KeyboardState{}; }

namespace {
const platform::StateReset keyboard_state(reset_keyboard);
}  // namespace

}  // namespace screen::internal

int kbd_get() { return kbd_get_with({}); }

int kbd_get_with(const KbdHandler& while_waiting) {
  // A look first, so that the hook runs only while no key is waiting; after
  // that every wait has just looked.
  if (while_waiting && screen::internal::queue_empty()) screen::internal::poll();
  for (;;) {
    if (std::optional<int> code = screen::internal::queue_take()) {
      if (run_hotkey(*code)) continue;
      return *code;
    }
    if (while_waiting) {
      while_waiting();
      if (!screen::internal::queue_empty()) continue;  // the hook pushed a key
    }
    screen::internal::wait_for_input();
  }
}

int kbd_wait() { return kbd_get(); }

void kbd_tick() {
  screen::internal::check_signals();
  if (platform::console_attached()) platform::console().present(platform::video_memory());
  if (idle_wait_ms() == 0) run_idle();
}

int kbd_ready() {
  screen::internal::poll();
  return screen::internal::queue_empty() ? 0 : 1;
}

void kbd_push(int code) { state().queue.push_back(code); }

void kbd_clear() { state().queue.clear(); }

int kbd_hotkey_set(int code, KbdHotkeyHandler handler) {
  if (handler) {
    state().hotkeys[code] = std::move(handler);
  } else {
    state().hotkeys.erase(code);
  }
  return 0;
}

int kbd_hotkeys_enable(int on) { return std::exchange(state().hotkeys_enabled, on ? 1 : 0); }

void kbd_hotkeys_free() { state().hotkeys.clear(); }

KbdHotkeySaved kbd_hotkeys_take() {
  KbdHotkeySaved saved;
  saved.bindings = std::exchange(state().hotkeys, {});
  saved.enabled = state().hotkeys_enabled;
  return saved;
}

void kbd_hotkeys_restore(KbdHotkeySaved saved) {
  state().hotkeys = std::move(saved.bindings);
  state().hotkeys_enabled = saved.enabled;
}

KbdHandler kbd_idle_set(KbdHandler handler, KbdIdleDue due) {
  state().idle_due = std::move(due);
  return std::exchange(state().idle, std::move(handler));
}

KbdHandler kbd_break_handler_set(KbdHandler handler) {
  return std::exchange(state().on_break, std::move(handler));
}

KbdHandler kbd_terminate_handler_set(KbdHandler handler) {
  return std::exchange(state().on_terminate, std::move(handler));
}

int kbd_esc_allowed(int on) { return std::exchange(state().esc_allowed, on ? 1 : 0); }

int kbd_esc_is_allowed() { return state().esc_allowed; }
