// Menus. Invariants: the definitions form a stack (menu_begin pushes,
// menu_get pops the one it runs before running it, so handlers can build
// menus of their own); while a menu runs, its current item is a choosable
// one or -1 when none is; the bar, the description and the kit's help
// category always belong to the current item.
#include "screen/menu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/os/state_reset.h"
#include "screen/keyboard.h"
#include "screen/kit_internal.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

// Rows and columns count from 0 at the window's inside corner, for the item and its description
// alike. A letter of 0 or less, a hotkey of 0 and a help category of 0 each mean that the item has
// none.
struct Item {
  int row = 0;
  int col = 0;
  std::string text;
  int letter = 0;
  int tag = 0;
  int flags = 0;
  MenuHandler handler;
  int hotkey = 0;
  int help_category = 0;
  bool has_description = false;
  int desc_row = 0;
  int desc_col = 0;
  int desc_attr = 0;
  std::string description;
  MenuHook before;
  MenuHook after;

  bool choosable() const { return (flags & kMenuItemDisabled) == 0; }
};

struct Menu {
  int window = 0;
  // Decides how the menu ends: true after menu_begin, where finish closes the window, and false
  // after menu_begin_in, where finish leaves it open and redraws the items without a bar.
  bool owns_window = true;
  // The category in force when the menu was begun. Items without one of their own fall back to it.
  int base_help_category = 0;
  std::vector<Item> items;
  bool ended = false;
  int initial_tag = 0;
  int layout = kMenuAcross | kMenuUpDown | kMenuWrap;
  // 0 gives each item a bar as long as its own text.
  int bar_width = 0;
  int text_position = kMenuTextLeft;
  int item_attr = 0x07;
  int hotkey_attr = 0x0F;
  int disabled_attr = 0x07;
  int bar_attr = 0x70;
};

std::vector<Menu>& definitions() {
  static std::vector<Menu> stack;
  return stack;
}

// The mask brings a negative char into 0 to 255, the range std::toupper needs.
int upper(int c) { return std::toupper(c & 0xFF); }

int bar_width_of(const Menu& m, const Item& item) {
  return m.bar_width > 0 ? m.bar_width : static_cast<int>(item.text.size());
}

// Spare room in the bar decides the offset. A 5 character text in a bar of 10 leaves 5, so it
// starts at 2 when centred and at 5 when set right. Text as wide as the bar or wider starts at 0.
int text_offset(const Menu& m, const Item& item) {
  const int room = bar_width_of(m, item) - static_cast<int>(item.text.size());
  if (room <= 0) return 0;
  if (m.text_position == kMenuTextCentre) return room / 2;
  if (m.text_position == kMenuTextRight) return room;
  return 0;
}

// Where the select letter is shown: its first exact occurrence, else the
// first in either case; -1 when the text lacks it.
int letter_position(const Item& item) {
  if (item.letter <= 0) return -1;
  // The exact search comes first so that a capital wins over an earlier small letter: for 'S' in
  // "Use Save" it gives position 4, where ignoring case at once would give 1.
  const std::size_t exact = item.text.find(static_cast<char>(item.letter));
  if (exact != std::string::npos) return static_cast<int>(exact);
  for (std::size_t i = 0; i < item.text.size(); ++i) {
    if (upper(item.text[i]) == upper(item.letter)) return static_cast<int>(i);
  }
  return -1;
}

void draw_item(const Menu& m, const Item& item, bool current) {
  const int width = bar_width_of(m, item);
  const int normal = item.choosable() ? m.item_attr : m.disabled_attr;
  const int attr = current ? m.bar_attr : normal;
  // The whole bar is filled with spaces before the text goes in, so that the cells beside a short
  // text take the attribute too and an old bar is fully painted over.
  win_print_in(m.window, item.row, item.col, attr,
               std::string(static_cast<std::size_t>(width), ' '));
  const int offset = text_offset(m, item);
  win_print_in(m.window, item.row, item.col + offset, attr, item.text);
  const int at = letter_position(item);
  // The current item keeps one colour along its bar, and a disabled item shows no letter because
  // it cannot be chosen. win_put_char_at takes no window, unlike win_print_in, so callers activate
  // the menu's window before drawing.
  if (!current && item.choosable() && at >= 0) {
    win_put_char_at(item.row, item.col + offset + at, m.hotkey_attr,
                    item.text[static_cast<std::size_t>(at)]);
  }
}

// Writes text from an inside position of a window on, going on at the start
// of the next row when it reaches the right edge (long descriptions fill
// several rows of a narrow menu).
void print_wrapped(int window, int row, int col, int attr, std::string_view text) {
  WinRect inside;
  if (!win_inside_rect(window, inside)) return;
  const int width = inside.right - inside.left + 1;
  // Text that does not fit above the bottom edge is dropped. In a window 10 wide, 15 characters
  // from column 6 are written as pieces of 4, 10 and 1 on three rows.
  while (!text.empty() && row <= inside.bottom - inside.top) {
    // Wrapping happens before the room is worked out, so room is at least 1 below and each printed
    // piece shortens the text.
    if (col >= width) {
      ++row;
      col = 0;
      continue;
    }
    const std::size_t room = static_cast<std::size_t>(width - col);
    const std::string_view part = text.substr(0, room);
    win_print_in(window, row, col, attr, part);
    text.remove_prefix(part.size());
    col += static_cast<int>(part.size());
  }
}

void show_description(const Menu& m, const Item& item, bool shown) {
  if (!item.has_description) return;
  if (shown) {
    print_wrapped(m.window, item.desc_row, item.desc_col, item.desc_attr, item.description);
  } else {
    // Hiding writes as many spaces through the same wrapping, so exactly the cells the description
    // used are blanked. The attribute is the window's text attribute, not the description's own.
    print_wrapped(m.window, item.desc_row, item.desc_col, win_get_text_attr(),
                  std::string(item.description.size(), ' '));
  }
}

// Item indices in reading order (row, then column), choosable ones only.
std::vector<int> reading_order(const Menu& m) {
  std::vector<int> order;
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    if (m.items[i].choosable()) order.push_back(static_cast<int>(i));
  }
  // A stable sort keeps items at the same position in the order they were defined.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Item& x = m.items[static_cast<std::size_t>(a)];
    const Item& y = m.items[static_cast<std::size_t>(b)];
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  });
  return order;
}

// Moves one place in reading order. With the order 2, 0, 1 and current item 1, a step of +1 passes
// the end and gives 2 when wrapping is on, or stays at 1 when it is off.
int step_along(const Menu& m, int current, int direction) {
  const std::vector<int> order = reading_order(m);
  const auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) return current;
  const int at = static_cast<int>(it - order.begin()) + direction;
  const int n = static_cast<int>(order.size());
  if (at < 0) return (m.layout & kMenuWrap) ? order.back() : current;
  if (at >= n) return (m.layout & kMenuWrap) ? order.front() : current;
  return order[static_cast<std::size_t>(at)];
}

// The item on the nearest row above (direction -1) or below (+1) whose
// column comes nearest the current item's; wraps to the far end.
int step_rows(const Menu& m, int current, int direction) {
  const Item& here = m.items[static_cast<std::size_t>(current)];
  auto pick_on_row = [&](int row) {
    int best = -1;
    for (std::size_t i = 0; i < m.items.size(); ++i) {
      const Item& it = m.items[i];
      if (!it.choosable() || it.row != row) continue;
      // The strict comparison lets the item defined first win when two are equally far from the
      // current column.
      if (best < 0 || std::abs(it.col - here.col) <
                          std::abs(m.items[static_cast<std::size_t>(best)].col - here.col)) {
        best = static_cast<int>(i);
      }
    }
    return best;
  };
  // -1 can stand for "none found" because menu_item refuses negative rows.
  int target_row = -1;
  int far_row = -1;
  for (const Item& it : m.items) {
    if (!it.choosable() || it.row == here.row) continue;
    const bool ahead = direction > 0 ? it.row > here.row : it.row < here.row;
    if (ahead &&
        (target_row < 0 || std::abs(it.row - here.row) < std::abs(target_row - here.row))) {
      target_row = it.row;
    }
    // While looking for the nearest row ahead, the same pass notes the farthest row behind, which
    // is where wrapping lands. With rows 0, 2 and 5, going down from 5 finds nothing ahead and
    // far_row ends at 0; going up from 0 it ends at 5.
    if (!ahead && (far_row < 0 || (direction > 0 ? it.row < far_row : it.row > far_row))) {
      far_row = it.row;
    }
  }
  if (target_row < 0) {
    // far_row is still negative when the choosable items all share the current row; the bar then
    // stays where it is.
    if (!(m.layout & kMenuWrap) || far_row < 0) return current;
    target_row = far_row;
  }
  return pick_on_row(target_row);
}

// The item whose bar holds the screen position, -1 when none.
int item_at(const Menu& m, int screen_row, int screen_col) {
  WinRect inside;
  if (!win_inside_rect(m.window, inside)) return -1;
  // Disabled items are found as well, so the caller has to check choosable itself. The end column
  // is exclusive: a bar of width 5 at screen column 4 covers columns 4 to 8.
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    const Item& it = m.items[i];
    const int row = inside.top + it.row;
    const int col = inside.left + it.col;
    if (screen_row == row && screen_col >= col && screen_col < col + bar_width_of(m, it)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The item a key chooses: its select letter (either case, or with Alt) or
// its hot key; -1 when none.
int item_for_key(const Menu& m, int key) {
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    const Item& it = m.items[i];
    if (!it.choosable()) continue;
    // Items are tried in the order they were defined, so the first one wins when two share a
    // letter or hot key. The hot key is compared with the full code, the letter only with its
    // character byte.
    if (it.hotkey != 0 && key == it.hotkey) return static_cast<int>(i);
    if (it.letter <= 0 || it.letter > 0x7F) continue;
    const int character = key & 0xFF;
    if (character != 0 && upper(character) == upper(it.letter)) return static_cast<int>(i);
    // A character byte of 0 marks a key that types nothing, the only kind compared with the Alt
    // code. Letters above 0x7F were skipped before this, which keeps the arguments of isalnum and
    // tolower in range.
    if (character == 0 && std::isalnum(it.letter) &&
        key == platform::keys::alt(static_cast<char>(std::tolower(it.letter)))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Runs one menu from a definition it owns, so menus that handlers define meanwhile cannot touch
// it. The result is the tag of the chosen item, or -1 when the menu was left without a choice.
class MenuRun {
 public:
  explicit MenuRun(Menu menu) : m_(std::move(menu)) {}

  int run() {
    win_activate(m_.window);
    // Every item is first drawn without the bar; arrive then draws the current one over it.
    for (const Item& item : m_.items) draw_item(m_, item, false);
    current_ = initial_item();
    if (current_ >= 0) arrive();
    for (;;) {
      const int key = kbd_get();
      if (key == platform::keys::Esc || key == kKeyMouseRight) return finish(-1);
      int target = -1;
      bool choose = false;
      if (key == kKeyMouseLeft) {
        const MouseStatus where = mouse_status();
        target = item_at(m_, where.row, where.col);
        choose = target >= 0 && m_.items[static_cast<std::size_t>(target)].choosable();
        // A click outside the bars or on a disabled item is ignored and does not move the bar.
        if (!choose) continue;
      } else if (current_ >= 0 &&
                 (key == platform::keys::Enter || key == platform::keys::CtrlEnter)) {
        target = current_;
        // Movement is tried before letters and hot keys, so an arrow, Home or End that moves in
        // this layout never reaches item_for_key. moves also reports true when the bar has nowhere
        // to go; move_to then does nothing.
        choose = true;
      } else if (current_ >= 0 && moves(key, target)) {
        move_to(target);
        continue;
      } else if ((target = item_for_key(m_, key)) >= 0) {
        choose = true;
      }
      if (!choose) continue;
      // Choosing by letter, hot key or click moves the bar first, so the hooks of the old and new
      // items run before the handler and current_ is the chosen item from here on.
      move_to(target);
      Item& item = m_.items[static_cast<std::size_t>(current_)];
      if (!item.handler) return finish(item.tag);
      MenuHandler handler = item.handler;
      const int tag = item.tag;
      const int end = handler(tag);
      // A handler may have left another window active, and the redrawing and closing below need
      // the menu's own.
      win_activate(m_.window);
      // A non-zero result from the handler only says that the menu is over; what the caller gets
      // is the item's tag.
      if (end != 0) return finish(tag);
      arrive_again();
    }
  }

 private:
  // The first choosable item with the initial tag wins, in the order of definition. Without a
  // match it is the first in reading order, and -1 when no item can be chosen.
  int initial_item() const {
    int first = -1;
    for (std::size_t i = 0; i < m_.items.size(); ++i) {
      const Item& it = m_.items[i];
      if (!it.choosable()) continue;
      if (it.tag == m_.initial_tag) return static_cast<int>(i);
      if (first < 0) first = static_cast<int>(i);
    }
    const std::vector<int> order = reading_order(m_);
    return order.empty() ? first : order.front();
  }

  // Returns false without setting target when the key does not move in this layout, so run can
  // still try it as a letter or hot key. A current item is required, because step_rows uses its
  // index unchecked.
  bool moves(int key, int& target) const {
    const bool across = (m_.layout & kMenuAcross) != 0;
    const bool updown = (m_.layout & kMenuUpDown) != 0;
    const std::vector<int> order = reading_order(m_);
    if (key == platform::keys::Right && across)
      target = step_along(m_, current_, +1);
    else if (key == platform::keys::Left && across)
      target = step_along(m_, current_, -1);
    else if (key == platform::keys::Down && updown)
      target = step_rows(m_, current_, +1);
    else if (key == platform::keys::Up && updown)
      target = step_rows(m_, current_, -1);
    else if (key == platform::keys::Home && !order.empty())
      target = order.front();
    else if (key == platform::keys::End && !order.empty())
      target = order.back();
    else
      return false;
    return true;
  }

  void arrive() {
    Item& item = m_.items[static_cast<std::size_t>(current_)];
    draw_item(m_, item, true);
    show_description(m_, item, true);
    win_help_category_set(item.help_category != 0 ? item.help_category : m_.base_help_category);
    // The hook runs after the bar, description and help category are in place, so it sees the
    // screen of the new item. The menu's window is activated again in case the hook changed that.
    if (item.before) {
      MenuHook hook = item.before;
      hook(item.tag);
      win_activate(m_.window);
    }
  }

  // After a handler that kept the menu running: the bar and description are
  // shown again (the handler's windows are gone), the hooks do not run.
  void arrive_again() {
    Item& item = m_.items[static_cast<std::size_t>(current_)];
    draw_item(m_, item, true);
    show_description(m_, item, true);
    win_help_category_set(item.help_category != 0 ? item.help_category : m_.base_help_category);
  }

  void leave() {
    Item& item = m_.items[static_cast<std::size_t>(current_)];
    // The after hook comes first, while the item's bar and description are still on the screen.
    // The description is blanked before the item is redrawn, so blanks that fall on the item's
    // cells are painted over.
    if (item.after) {
      MenuHook hook = item.after;
      hook(item.tag);
      win_activate(m_.window);
    }
    show_description(m_, item, false);
    draw_item(m_, item, false);
  }

  void move_to(int target) {
    // Moving to the item already current runs no hooks and draws nothing, so choosing it with
    // Enter goes straight to its handler.
    if (target < 0 || target == current_) return;
    if (current_ >= 0) leave();
    current_ = target;
    arrive();
  }

  // Each way out of run passes here, so the after hook of the current item also runs when the menu
  // is left with Esc or the right button.
  int finish(int result) {
    if (current_ >= 0) {
      Item& item = m_.items[static_cast<std::size_t>(current_)];
      if (item.after) {
        MenuHook hook = item.after;
        hook(item.tag);
      }
    }
    // win_close names no window, so the menu's own has to be the active one before it is called.
    win_activate(m_.window);
    if (m_.owns_window) {
      win_close();
    } else {
      // A menu over a window's own text leaves the text as it was drawn.
      if (current_ >= 0) show_description(m_, m_.items[static_cast<std::size_t>(current_)], false);
      for (const Item& item : m_.items) draw_item(m_, item, false);
      win_help_category_set(m_.base_help_category);
    }
    return result;
  }

  Menu m_;
  int current_ = -1;
};

// The pointer is good only until the next menu_item or menu_begin, since growing either vector may
// move the item.
Item* last_item() {
  if (definitions().empty() || definitions().back().items.empty()) return nullptr;
  return &definitions().back().items.back();
}

}  // namespace

namespace screen::internal {
void reset_menus() { definitions().clear(); }

namespace {
// Constructed at program start, this object adds reset_menus to the program's state reset, so
// definitions left unfinished do not outlast a reset.
const platform::StateReset menu_state(reset_menus);
}  // namespace
}  // namespace screen::internal

int menu_begin(int top, int left, int bottom, int right, int border_type, int border_attr,
               int attr) {
  const int window = win_open(top, left, bottom, right, border_type, border_attr, attr);
  // Nothing is pushed when the window cannot be opened. A caller has to check for 0, because
  // menu_item calls made anyway would go to the menu below on the stack, or fail if there is none.
  if (window == 0) return 0;
  Menu m;
  m.window = window;
  m.base_help_category = win_help_category();
  m.item_attr = m.disabled_attr = attr;
  definitions().push_back(std::move(m));
  return window;
}

int menu_begin_in(int window) {
  // Window 0 is refused whatever win_activate says about it, since 0 is the failure result here.
  // The activation also makes win_get_text_attr below read this window's attribute.
  if (win_activate(window) != kWinOk || window == 0) return 0;
  Menu m;
  m.window = window;
  m.owns_window = false;
  m.base_help_category = win_help_category();
  m.item_attr = m.disabled_attr = win_get_text_attr();
  definitions().push_back(std::move(m));
  return window;
}

int menu_item(int row, int col, std::string_view text, int select_letter, int tag, int flags,
              MenuHandler handler, int hotkey, int help_category) {
  if (definitions().empty()) return kWinErrNoWindow;
  Menu& m = definitions().back();
  WinRect inside;
  if (!win_inside_rect(m.window, inside)) return kWinErrNoWindow;
  // Only the first cell is checked; the text or bar may still run past the right edge. With an
  // inside width of 10, column 9 is accepted and column 10 gives kWinErrOutside.
  if (row < 0 || col < 0 || row > inside.bottom - inside.top || col > inside.right - inside.left) {
    return kWinErrOutside;
  }
  Item item;
  item.row = row;
  item.col = col;
  item.text = std::string(text);
  item.letter = select_letter;
  item.tag = tag;
  item.flags = flags;
  item.handler = std::move(handler);
  item.hotkey = hotkey;
  item.help_category = help_category;
  m.items.push_back(std::move(item));
  return kWinOk;
}

// Belongs to the item added last, so it has to follow its menu_item call. A second call for the
// same item replaces the first description.
int menu_item_text(int row, int col, int attr, std::string_view description) {
  Item* item = last_item();
  if (item == nullptr) return kWinErrNoWindow;
  item->has_description = true;
  item->desc_row = row;
  item->desc_col = col;
  item->desc_attr = attr;
  item->description = std::string(description);
  return kWinOk;
}

// Sets both hooks of the item added last; an empty function stands for no hook and also removes
// one set earlier.
int menu_item_hooks(MenuHook before, MenuHook after) {
  Item* item = last_item();
  if (item == nullptr) return kWinErrNoWindow;
  item->before = std::move(before);
  item->after = std::move(after);
  return kWinOk;
}

// Overwrites the colours taken from the window at the beginning along with the layout, so each
// argument counts even where the default would do.
int menu_end(int initial_tag, int layout, int bar_width, int text_position, int item_attr,
             int hotkey_attr, int disabled_attr, int bar_attr) {
  if (definitions().empty()) return kWinErrNoWindow;
  Menu& m = definitions().back();
  m.ended = true;
  m.initial_tag = initial_tag;
  m.layout = layout;
  m.bar_width = bar_width;
  m.text_position = text_position;
  m.item_attr = item_attr;
  m.hotkey_attr = hotkey_attr;
  m.disabled_attr = disabled_attr;
  m.bar_attr = bar_attr;
  return kWinOk;
}

int menu_get() {
  // With no definition waiting the result is -1, the same as for a menu left without a choice.
  if (definitions().empty()) return -1;
  Menu m = std::move(definitions().back());
  definitions().pop_back();
  MenuRun run(std::move(m));
  return run.run();
}
