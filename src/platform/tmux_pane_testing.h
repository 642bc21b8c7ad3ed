// Test support: a program running in a pane of a detached tmux server of its
// own (a private socket, no user configuration, escape-time 10 ms, the pane
// kept after its program ends), driven with send-keys and read with
// capture-pane. Every wait polls with a deadline.
#pragma once

#include <functional>
#include <string>

namespace platform::testing {

struct PaneOptions {
  int width = 100;
  int height = 30;
  std::string term = "tmux-256color";
  std::string locale = "C.UTF-8";
};

class TmuxPane {
 public:
  static bool tmux_available();

  // Starts the shell command line in the pane.
  explicit TmuxPane(const std::string& command, PaneOptions options = {});
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string tmux(const std::string& arguments) const;
  // The pane's text, rows separated by line feeds.
  std::string screen() const;
  // Keys by tmux name ("Enter", "M-x", "y"), separated by blanks.
  void keys(const std::string& names) const;
  // Text typed as it stands.
  void literal(const std::string& text) const;

  bool wait_for(const std::function<bool(const std::string&)>& condition) const;
  bool wait_text(const std::string& text) const;
  bool wait_gone(const std::string& text) const;
  bool dead() const;
  bool wait_dead() const;
  int pid() const;
  // The exit status as tmux reports it ("0\n"); "\n" when tmux did not
  // learn it.
  std::string exit_status() const;

 private:
  std::string socket_;
};

}  // namespace platform::testing
