// Error and message windows and the small input helpers. Every helper takes
// its keys from kbd_get and leaves the screen as it found it (the windows it
// opens are closed on every way out, also when a key read throws).
#include "screen/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

// Draws the error and message windows and reads single answers or a line of text from the
// keyboard. The windows share open_text_window(), which sizes and centres them, and a WindowGuard
// holds each one until its block ends. The input helpers open no window: they work at the current
// window's cursor, loop over kbd_get() until a key settles the answer, and ignore the others.
// Where Esc is allowed they answer -1, which no other way out of them gives.
constexpr int kErrorAttr = 0x4F;  // white on red
constexpr int kErrorTitleAttr = 0x4E;

// The views point into text, which must outlive them. There is at least one line, even for an
// empty text, and a line feed at the end adds an empty last line: "a\n" gives "a" and "".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Opens a bordered window centred on the screen that fits the lines (and the
// title) and writes them; returns its handle.
int open_text_window(std::string_view text, std::string_view title, int border_attr, int attr) {
  std::vector<std::string_view> lines = split_lines(text);
  std::size_t widest = title.size() + 2;
  for (std::string_view line : lines) widest = std::max(widest, line.size());
  const int max_inside = platform::kScreenCols - 4;
  // One blank column is left on each side of the text. For the error "Disk full" the title needs 9
  // + 2 = 11 columns, more than the text's 9, so the inside is 13 wide; on 80 by 25 the window
  // covers columns 32 to 46 and rows 11 to 13.
  const int inside_width = std::min(static_cast<int>(widest) + 2, max_inside);
  // Lines beyond the screen's height are dropped: the loop below stops at the inside height.
  const int inside_height = std::min(static_cast<int>(lines.size()), platform::kScreenRows - 2);
  const int top = (platform::kScreenRows - inside_height - 2) / 2;
  const int left = (platform::kScreenCols - inside_width - 2) / 2;
  const int handle = win_open(top, left, top + inside_height + 1, left + inside_width + 1,
                              kBorderDouble, border_attr, attr);
  if (handle == 0) return 0;
  if (!title.empty())
    win_title(title, kTitleCentre, border_attr == kErrorAttr ? kErrorTitleAttr : border_attr);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < inside_height; ++i) {
    win_print_at(static_cast<int>(i), 1, attr, lines[i]);
  }
  return handle;
}

// Echoes one character at the cursor without moving it.
void echo_in_place(int ch) {
  const WinPos at = win_where();
  win_put_char_at(at.row, at.col, win_get_text_attr(), ch);
}

// The right mouse button counts as Esc in every helper here.
bool is_esc(int key) { return key == platform::keys::Esc || key == kKeyMouseRight; }
bool is_enter(int key) { return key == platform::keys::Enter || key == platform::keys::CtrlEnter; }

}  // namespace

void win_error(std::string_view text) {
  if (platform::console_attached()) platform::console().beep();
  // The state is noted before hiding, so a cursor the caller had already hidden stays hidden
  // afterwards.
  const bool hidden = cur_hidden();
  cur_hide();
  {
    WindowGuard window(open_text_window(text, "[ Error ]", kErrorAttr, kErrorAttr));
    kbd_get();
  }
  if (!hidden) cur_show();
}

void win_no_note() {
  constexpr int kBorderAttr = 0x4E;
  constexpr int kTextAttr = 0x4F;
  const int handle = win_open(11, 26, 15, 51, kBorderSingle, kBorderAttr, kTextAttr);
  // Without a window no key is read, so the next key stays for the caller.
  if (handle == 0) return;
  const WindowGuard window(handle);
  win_puts(" Sorry, there is no\n note for this date.\n Press any key...");
  kbd_get();
}

int win_message(std::string_view text, int attr) {
  const bool hidden = cur_hidden();
  cur_hide();
  // Declared outside the block so that the window is closed and the cursor back before the key is
  // returned.
  int key = 0;
  {
    WindowGuard window(open_text_window(text, {}, attr, attr));
    key = kbd_get();
  }
  if (!hidden) cur_show();
  return key;
}

int win_get_yes_no(int default_answer) {
  // Every default but N or n means yes.
  const int fallback = std::toupper(default_answer) == 'N' ? 0 : 1;
  for (;;) {
    const int key = kbd_get();
    if (is_esc(key) && kbd_esc_is_allowed()) return -1;
    if (is_enter(key)) return fallback;
    const int ch = std::toupper(key & 0xFF);
    // The sign is tested because the low byte alone can mislead: -167 has the low byte 89, which
    // is 'Y'.
    if (key > 0 && (ch == 'Y' || ch == 'N')) {
      echo_in_place(ch);
      return ch == 'Y' ? 1 : 0;
    }
  }
}

int win_get_choice(std::string_view allowed, int default_letter) {
  for (;;) {
    const int key = kbd_get();
    if (is_esc(key) && kbd_esc_is_allowed()) return -1;
    // With no default letter, Enter gets no special treatment and goes through the letter test
    // like other keys.
    if (is_enter(key) && default_letter != 0) return default_letter;
    const int ch = key & 0xFF;
    if (key <= 0 || ch == 0) continue;
    for (char letter : allowed) {
      if (std::toupper(static_cast<unsigned char>(letter)) == std::toupper(ch)) {
        echo_in_place(static_cast<unsigned char>(letter));
        // The answer is the letter as allowed spells it, not as typed: with "yn", typing Y gives
        // 'y'. Callers can compare with their own spelling.
        return static_cast<unsigned char>(letter);
      }
    }
  }
}

int con_get_string(std::string& out, int n) {
  out.clear();
  const WinPos start = win_where();
  const int attr = win_get_text_attr();
  for (;;) {
    // The cursor's place is worked out anew from the length on each pass, so typing and deleting
    // need not move it: after "ab" it stands two columns past the start.
    win_goto(start.row, start.col + static_cast<int>(out.size()));
    const int key = kbd_get();
    if (is_esc(key) && kbd_esc_is_allowed()) {
      out.clear();
      // -1 tells giving up from Enter on an empty line, which returns 0; the text is empty in both
      // cases.
      return -1;
    }
    if (is_enter(key)) return static_cast<int>(out.size());
    // Left deletes just as Backspace does, since there is no moving within the text. On an empty
    // text both do nothing.
    if (key == platform::keys::Backspace || key == platform::keys::Left) {
      if (!out.empty()) {
        out.pop_back();
        win_put_char_at(start.row, start.col + static_cast<int>(out.size()), attr, ' ');
      }
      continue;
    }
    const int ch = key & 0xFF;
    // Control characters and 0x7F are ignored, while codes from 0x80 up are taken as text.
    if (key <= 0 || ch < 0x20 || ch == 0x7F) continue;
    // Tested before the echo, so a full field neither grows nor draws past its end.
    if (static_cast<int>(out.size()) >= n) continue;
    win_put_char_at(start.row, start.col + static_cast<int>(out.size()), attr, ch);
    out.push_back(static_cast<char>(ch));
  }
}

// The buffer needs room for n + 1 bytes, the last for the closing zero. After Esc it holds an
// empty string, and a null buffer still lets the line be read and its length returned.
int con_get_string(char* buffer, int n) {
  std::string text;
  const int result = con_get_string(text, n);
  if (buffer != nullptr) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
  }
  return result;
}
