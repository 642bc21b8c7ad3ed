// Test support for the terminal console's end-to-end tests: runs the console
// probe in a detached tmux server of its own (a private socket, no user
// configuration, no status line, escape-time 10 ms), sends keys and raw
// bytes with send-keys, reads the probe's event log and the pane's contents
// with capture-pane (plain, or with its colours and attributes parsed into
// cells), and kills the server when done.
//
// Every wait polls with a deadline; nothing sleeps for a fixed time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

struct ProbeOptions {
  std::string term = "tmux-256color";
  std::string locale = "C.UTF-8";
  int width = 100;
  int height = 30;
  std::string stop_key = "1000";  // Alt-Q
};

// One cell of a captured pane: its character and what its escape
// sequences set (colours as ANSI numbers 0-255, -1 for the default).
struct StyledCell {
  char32_t character = U' ';
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

using StyledScreen = std::vector<std::vector<StyledCell>>;

// Parses `capture-pane -e -p` output: SGR sequences set the style of the
// characters after them, carried from line to line.
StyledScreen parse_styled_capture(std::string_view capture);

// The characters of a plain capture line as code points.
std::u32string utf8_to_u32(std::string_view text);

class TmuxProbe {
 public:
  static bool tmux_available();
  // The probe program beside the test program (or in $PLANIFEX_BIN_DIR).
  static std::string probe_path();

  explicit TmuxProbe(ProbeOptions options);
  ~TmuxProbe();
  TmuxProbe(const TmuxProbe&) = delete;
  TmuxProbe& operator=(const TmuxProbe&) = delete;

  // Waits for the probe's "start" line and its screen; false on time-out or
  // when it failed to start.
  bool wait_started();

  std::vector<std::string> log() const;
  // The log line with this index once it is there, "" after the deadline.
  std::string wait_log_line(std::size_t index);
  std::size_t log_size() const { return log().size(); }

  void send_key(const std::string& tmux_name);
  void send_literal(const std::string& text);
  void send_bytes(std::string_view bytes);
  void resize(int width, int height);

  std::vector<std::string> capture() const;
  std::string capture_with_escapes() const;
  std::string display(const std::string& format) const;
  // Waits until the capture satisfies the condition.
  bool wait_screen(const std::function<bool(const std::vector<std::string>&)>& condition);
  bool wait_screen_contains(const std::string& text);

  int probe_pid() const;

 private:
  std::string tmux(const std::string& arguments) const;

  ProbeOptions options_;
  std::string socket_;
  std::string directory_;
  std::string log_path_;
};

}  // namespace platform::testing
