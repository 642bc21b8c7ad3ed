// The pick list: a window of entries, one a row, with a bar. Invariant: the
// first shown entry is chosen so that the bar's entry is always visible.
#include <algorithm>
#include <cctype>

#include "platform/bios_keys.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

// Swaps foreground and background: 0x1F becomes 0xF1. The mask 0x07 drops the top bit of the old
// background, so 0x9F gives 0xF1 too.
int reverse_of(int attr) { return ((attr & 0x0F) << 4) | ((attr >> 4) & 0x07); }

// Made for a single run. It keeps a reference to the caller's entries, so the vector must outlive
// the object and stay unchanged while the list is shown.
class PickList {
 public:
  PickList(const WinFrame& frame, const std::vector<std::string>& items, int bar_attr)
      : frame_(frame), items_(items), bar_attr_(bar_attr < 0 ? reverse_of(frame.attr) : bar_attr) {}

  int run(int initial, std::string_view title) {
    handle_ = win_open(frame_.top, frame_.left, frame_.bottom, frame_.right, frame_.border_type,
                       frame_.border_attr, frame_.attr);
    // An empty list must leave here: the clamp below would get the upper bound -1, under its lower
    // bound 0.
    if (handle_ == 0 || items_.empty()) {
      close();
      return -1;
    }
    win_inside_rect(handle_, inside_);
    if (!title.empty()) win_title(title, kTitleCentre, frame_.border_attr);
    rows_ = inside_.bottom - inside_.top + 1;
    current_ = std::clamp(initial, 0, count() - 1);
    int result = -1;
    // An exception raised while keys are read, for example by a hot-key handler, must not leave
    // the window open.
    try {
      result = loop();
    } catch (...) {
      close();
      throw;
    }
    close();
    return result;
  }

 private:
  int count() const { return static_cast<int>(items_.size()); }

  void draw() {
    // Scrolls by the least needed to show the bar. With 5 rows, first_ 0 and current_ 7, first_
    // becomes 3 and entries 3 to 7 are shown.
    if (current_ < first_) first_ = current_;
    if (current_ >= first_ + rows_) first_ = current_ - rows_ + 1;
    const int width = inside_.right - inside_.left + 1;
    for (int r = 0; r < rows_; ++r) {
      const int index = first_ + r;
      // Rows past the last entry are printed as blanks, and each line is padded or cut to the
      // inside width, so nothing of an earlier drawing remains.
      std::string line = index < count() ? items_[static_cast<std::size_t>(index)] : std::string();
      line.resize(static_cast<std::size_t>(width), ' ');
      win_print_at(r, 0, index == current_ ? bar_attr_ : frame_.attr, line);
    }
  }

  int loop() {
    for (;;) {
      draw();
      const int key = kbd_get();
      if (key == platform::keys::Esc || key == kKeyMouseRight) return -1;
      if (key == platform::keys::Enter || key == platform::keys::CtrlEnter) return current_;
      if (key == kKeyMouseLeft) {
        const MouseStatus at = mouse_status();
        // Turns the screen row into an entry: with the inside starting at row 6 and first_ 3, a
        // click on row 8 gives 5. The value is used only once the position is known to be inside.
        const int index = first_ + at.row - inside_.top;
        if (at.row >= inside_.top && at.row <= inside_.bottom && at.col >= inside_.left &&
            at.col <= inside_.right && index < count()) {
          return index;
        }
        continue;
      }
      if (key == platform::keys::Up)
        current_ = std::max(0, current_ - 1);
      else if (key == platform::keys::Down)
        current_ = std::min(count() - 1, current_ + 1);
      else if (key == platform::keys::PgUp)
        current_ = std::max(0, current_ - rows_);
      else if (key == platform::keys::PgDn)
        current_ = std::min(count() - 1, current_ + rows_);
      else if (key == platform::keys::Home)
        current_ = 0;
      else if (key == platform::keys::End)
        current_ = count() - 1;
      else
        jump_to_letter(key & 0xFF);
    }
  }

  // The next entry after the bar whose first non-blank character is the key.
  void jump_to_letter(int ch) {
    // Leaves out blanks, control characters and keys whose low byte is 0, which carry no
    // character.
    if (ch <= ' ') return;
    // Starts after the bar and wraps, testing the bar's own entry last: with 5 entries and the bar
    // on 3 the order is 4, 0, 1, 2, 3. Pressing a letter again thus steps through its matches.
    for (int step = 1; step <= count(); ++step) {
      const int index = (current_ + step) % count();
      const std::string& item = items_[static_cast<std::size_t>(index)];
      const std::size_t at = item.find_first_not_of(' ');
      if (at != std::string::npos &&
          std::toupper(static_cast<unsigned char>(item[at])) == std::toupper(ch)) {
        current_ = index;
        return;
      }
    }
  }

  void close() {
    // The window is made the active one first, because win_close takes no handle. Clearing handle_
    // afterwards makes a second call do nothing.
    if (handle_ != 0 && win_activate(handle_) == kWinOk) win_close();
    handle_ = 0;
  }

  WinFrame frame_;
  const std::vector<std::string>& items_;
  int bar_attr_;
  int handle_ = 0;
  WinRect inside_;
  int rows_ = 1;
  int first_ = 0;
  int current_ = 0;
};

}  // namespace

int win_pick(const WinFrame& frame, const std::vector<std::string>& items, int initial,
             std::string_view title, int bar_attr) {
  PickList list(frame, items, bar_attr);
  return list.run(initial, title);
}
