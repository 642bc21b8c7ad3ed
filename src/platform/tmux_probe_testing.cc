// The tmux driver of the end-to-end tests.
#include "platform/tmux_probe_testing.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/command_testing.h"

namespace platform::testing {

namespace {

// The bound and step of poll_until: a condition that stays false costs its test about eight
// seconds, one that comes true is noticed at the next check, about 5 ms later.
constexpr auto kDeadline = std::chrono::seconds(8);
constexpr auto kPoll = std::chrono::milliseconds(5);

// A line feed at the end of the text adds no empty line, while empty rows between others are kept,
// so indices match the pane's rows.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The condition is checked before the clock, so it runs at least once and once more after the last
// sleep, even if the deadline passed meanwhile. The steady clock keeps a change of the system time
// from stretching or cutting the wait.
template <typename Condition>
bool poll_until(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// Each byte gets a blank before it, so the result can follow "-H" directly: the bytes 0x1B 0x5B
// give " 1b 5b". The unsigned loop variable keeps bytes from 0x80 up at two digits, which is what
// the four-character buffer holds with its blank and terminator.
std::string hex_bytes(std::string_view bytes) {
  std::string out;
  char piece[4];
  for (unsigned char b : bytes) {
    std::snprintf(piece, sizeof piece, " %02x", b);
    out += piece;
  }
  return out;
}

// Changes the running style in place, code by code from left to right, so in "0;1;31" the reset
// comes first and bold and red survive it. Codes not listed here leave the style alone.
void apply_sgr(const std::vector<int>& codes, StyledCell& style) {
  // ESC [ m without numbers means the same as code 0, a full reset.
  if (codes.empty()) {
    style = StyledCell{};
    return;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      style = StyledCell{};
    } else if (c == 1) {
      style.bold = true;
    } else if (c == 4) {
      style.underline = true;
    } else if (c == 5) {
      style.blink = true;
    } else if (c == 7) {
      style.reverse = true;
    } else if (c == 22) {
      style.bold = false;
    } else if (c == 24) {
      style.underline = false;
    } else if (c == 25) {
      style.blink = false;
    } else if (c == 27) {
      style.reverse = false;
    } else if (c >= 30 && c <= 37) {
      style.fg = c - 30;
    } else if (c == 39) {
      style.fg = -1;
    } else if (c >= 40 && c <= 47) {
      style.bg = c - 40;
    } else if (c == 49) {
      style.bg = -1;
    } else if (c >= 90 && c <= 97) {
      // The bright colours follow the eight normal ones: 94 gives 94 - 90 + 8 = 12.
      style.fg = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      style.bg = c - 100 + 8;
    } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? style.fg : style.bg) = codes[i + 2];
      // Skips the two numbers just used. In 38;5;12 the 5 would otherwise be taken as blink.
      i += 2;
    }
  }
}

}  // namespace

// Decodes without validating: the lead byte alone decides how many bytes follow, and a sequence
// cut off by the end of the text yields what was gathered so far. For E2 94 80 the value goes
// 0x02, 0x94, 0x2500.
std::u32string utf8_to_u32(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t value = extra == 3   ? lead & 0x07
                     : extra == 2 ? lead & 0x0F
                     : extra == 1 ? lead & 0x1F
                                  : lead;
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
      value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    out.push_back(value);
  }
  return out;
}

StyledScreen parse_styled_capture(std::string_view capture) {
  // Starts with one row because a line feed opens the next one; a capture ending in a line feed
  // therefore has an empty last row.
  StyledScreen screen(1);
  // Lives outside the loop and is not touched at a line feed, which is how a colour carries on
  // into the next row.
  StyledCell style;
  const std::u32string text = utf8_to_u32(capture);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\n') {
      screen.emplace_back();
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == U'[') {
      std::vector<int> codes;
      int value = 0;
      bool any = false;
      std::size_t j = i + 2;
      for (; j < text.size(); ++j) {
        const char32_t d = text[j];
        if (d >= U'0' && d <= U'9') {
          value = value * 10 + static_cast<int>(d - U'0');
          any = true;
        } else if (d == U';' || d == U':') {
          // A separator closes a number even when no digit came before it, so an empty parameter
          // counts as 0.
          codes.push_back(value);
          value = 0;
          any = false;
        } else {
          break;
        }
      }
      if (any) codes.push_back(value);
      // Sequences with another final byte are consumed without effect and leave no cells.
      if (j < text.size() && text[j] == U'm') apply_sgr(codes, style);
      // j stands on the final byte, and the loop's own increment steps past it.
      i = j;
    } else if (c == 0x1B && i + 1 < text.size() && (text[i + 1] == U'(' || text[i + 1] == U')')) {
      i += 2;  // character set selection
    } else {
      StyledCell cell = style;
      cell.character = c;
      screen.back().push_back(cell);
    }
  }
  return screen;
}

bool TmuxProbe::tmux_available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The environment variable wins only if the probe exists there; otherwise the directory of the
// running executable is used. The error code overload keeps an unreadable link from throwing.
std::string TmuxProbe::probe_path() {
  if (const char* dir = std::getenv("PLANIFEX_BIN_DIR"); dir != nullptr && *dir != '\0') {
    const std::string path = std::string(dir) + "/planifex-console-probe";
    if (std::filesystem::exists(path)) return path;
  }
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "planifex-console-probe").string();
}

TmuxProbe::TmuxProbe(ProbeOptions options) : options_(std::move(options)) {
  static int counter = 0;
  // The process id separates test programs running at the same time, the counter separates probes
  // within one program, so no two of them share a server.
  socket_ = "planifex-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // A writable array, since mkdtemp puts the chosen name in place of the X characters.
  char pattern[] = "/tmp/planifex-e2e-XXXXXX";
  if (mkdtemp(pattern) != nullptr) directory_ = pattern;
  log_path_ = directory_ + "/events.log";
  // Under the sanitizers the leak check stops the world at exit by tracing
  // the probe from a helper process; ended by the pane's hang-up it could
  // stay stopped for good, spinning a processor after the test. The probe's
  // leaks are no test's business: the check is off in the pane.
  const std::string pane_command =
      "env ASAN_OPTIONS=detect_leaks=0 TERM=" + shell_quote(options_.term) +
      " LANG=" + shell_quote(options_.locale) +
      " LC_ALL=" + shell_quote(options_.locale) + " " + shell_quote(probe_path()) + " " +
      shell_quote(log_path_) + " " + shell_quote(options_.stop_key) +
      "; echo probe-exit=$?; echo tty: $(stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e -echo); "
      "sleep 300";
  // One tmux command does it all, because a server without sessions exits by default and would
  // lose its options. The escaped semicolons reach tmux as its command separators instead of
  // ending the shell command. The closing sleep in the pane command keeps the pane open, so the
  // exit code and the terminal's echo state can still be captured after the probe ends.
  tmux("start-server \\; set -g status off \\; set -s escape-time 10 \\; new-session -d -x " +
       std::to_string(options_.width) + " -y " + std::to_string(options_.height) + " " +
       shell_quote(pane_command));
}

TmuxProbe::~TmuxProbe() {
  // The server goes first, so the pane's programs are hung up before their log directory is
  // removed.
  tmux("kill-server");
  if (!directory_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
  }
}

// Unsetting TMUX detaches the call from a tmux session the tests may run in. Error messages are
// merged into the result, so a failed command returns its message as text.
std::string TmuxProbe::tmux(const std::string& arguments) const {
  return run_command("env -u TMUX LC_ALL=C.UTF-8 tmux -f /dev/null -L " + socket_ + " " +
                     arguments + " 2>&1");
}

// Two waits in a row, each with its own deadline; the screen is looked at only once the log has
// its start line.
bool TmuxProbe::wait_started() {
  return poll_until([&] {
           const std::vector<std::string> lines = log();
           return !lines.empty() && lines[0].rfind("start", 0) == 0;
         }) &&
         wait_screen_contains("PLANIFEX console probe");
}

// Reads the whole file anew on each call; a log that does not exist yet gives an empty list, which
// the waits treat as not there yet.
std::vector<std::string> TmuxProbe::log() const {
  std::ifstream in(log_path_);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string TmuxProbe::wait_log_line(std::size_t index) {
  std::string found;
  poll_until([&] {
    const std::vector<std::string> lines = log();
    if (lines.size() <= index) return false;
    found = lines[index];
    return true;
  });
  return found;
}

void TmuxProbe::send_key(const std::string& tmux_name) {
  tmux("send-keys " + shell_quote(tmux_name));
}

// With -l tmux does not look up key names: "Enter" is typed as five letters here, while send_key
// presses the key.
void TmuxProbe::send_literal(const std::string& text) { tmux("send-keys -l " + shell_quote(text)); }

void TmuxProbe::send_bytes(std::string_view bytes) { tmux("send-keys -H" + hex_bytes(bytes)); }

void TmuxProbe::resize(int width, int height) {
  tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::vector<std::string> TmuxProbe::capture() const { return split_lines(tmux("capture-pane -p")); }

// Trailing blanks are kept (-N): a blank in colour is a cell to look at too.
std::string TmuxProbe::capture_with_escapes() const { return tmux("capture-pane -e -p -N"); }

std::string TmuxProbe::display(const std::string& format) const {
  std::string out = tmux("display-message -p " + shell_quote(format));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Takes a fresh capture for each check, so the condition never sees an old screen.
bool TmuxProbe::wait_screen(const std::function<bool(const std::vector<std::string>&)>& condition) {
  return poll_until([&] { return condition(capture()); });
}

// The text must lie within one row; text wrapped onto the next row is not found.
bool TmuxProbe::wait_screen_contains(const std::string& text) {
  return wait_screen([&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

// Takes the number after "pid=" in the first log line, 0 when there is no log or no such entry.
// The 4 is the length of "pid=", and atoi stops at the first character that is no digit.
int TmuxProbe::probe_pid() const {
  const std::vector<std::string> lines = log();
  if (lines.empty()) return 0;
  const std::size_t at = lines[0].find("pid=");
  return at == std::string::npos ? 0 : std::atoi(lines[0].c_str() + at + 4);
}

}  // namespace platform::testing
