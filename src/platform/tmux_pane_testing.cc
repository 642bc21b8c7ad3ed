// A program in a tmux pane of its own, for end-to-end tests.
#include "platform/tmux_pane_testing.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/os/command_testing.h"

namespace platform::testing {

namespace {
// Runs a command in a detached tmux server and talks to it through shell calls to tmux. The
// constructor picks a socket name, starts the session and sets its options; the other methods send
// keys or query the pane over that socket, and the destructor kills the server. Waiting is done by
// asking again every 20 ms until the condition holds or the time limit passes.
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(20);

template <typename Condition>
bool poll_until(Condition condition, std::chrono::steady_clock::duration limit = kDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(kPoll);
  }
  // A last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return condition();
}
}  // namespace

bool TmuxPane::tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(const std::string& command, PaneOptions options) {
  static int sessions = 0;
  // The process id keeps parallel test processes apart, the counter keeps panes within one process
  // apart.
  socket_ = "planifex-pane-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  tmux("-f /dev/null new-session -d -x " + std::to_string(options.width) + " -y " +
       std::to_string(options.height) + " -e LANG=" + shell_quote(options.locale) +
       " -e TERM=" + shell_quote(options.term) + " " + shell_quote(command));
  tmux("set-option -g escape-time 10");
  tmux("set-option -g remain-on-exit on");
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& arguments) const {
  return run_command("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::string TmuxPane::screen() const { return tmux("capture-pane -p"); }
void TmuxPane::keys(const std::string& names) const { tmux("send-keys " + names); }
// With -l tmux types the text instead of looking up key names, so "Enter" arrives as five letters.
void TmuxPane::literal(const std::string& text) const { tmux("send-keys -l " + shell_quote(text)); }

bool TmuxPane::wait_for(const std::function<bool(const std::string&)>& condition) const {
  return poll_until([&] { return condition(screen()); });
}

bool TmuxPane::wait_text(const std::string& text) const {
  return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; });
}

bool TmuxPane::wait_gone(const std::string& text) const {
  return wait_for([&](const std::string& s) { return s.find(text) == std::string::npos; });
}

// tmux answers "1\n" for a dead pane, so the 1 must be the first character.
bool TmuxPane::dead() const { return tmux("display-message -p '#{pane_dead}'").find('1') == 0; }
bool TmuxPane::wait_dead() const {
  return poll_until([&] { return dead(); });
}
int TmuxPane::pid() const { return std::atoi(tmux("display-message -p '#{pane_pid}'").c_str()); }

std::string TmuxPane::exit_status() const {
  std::string status;
  // The result is ignored on purpose: after one second the last answer is returned, even if it is
  // just "\n".
  poll_until(
      [&] {
        status = tmux("display-message -p '#{pane_dead_status}'");
        return !status.empty() && status != "\n";
      },
      std::chrono::seconds(1));
  return status;
}

}  // namespace platform::testing
