// The help window (help_show, the F1 handler): picks the category, finds it
// in the help file, shows its pages with PgUp/PgDn and runs the page's
// cross-references as a menu over their own text.
//
// Everything help_show changes around it (hot keys, mouse support and
// pointer, cursor, the window, the current category) is put back by one
// guard, also when input ends in the middle (tests) or an exception passes.
#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_state.h"
#include "help/help_titles.h"
#include "platform/bios_keys.h"
#include "platform/os/data_files.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace help {
namespace {

namespace keys = platform::keys;

constexpr std::uint8_t kBorderLine = 0xCD;  // double horizontal line
constexpr int kMarkerColumn = 52;
constexpr int kMarkerShortColumn = 57;
constexpr int kMarkerAttr = 14;  // yellow
constexpr std::string_view kPressAKey = "\nPress a key to continue.";

// The attributes of one showing, mapped for the display in use.
struct Look {
  int window = 0;
  int text = 0;
  int item = 0;
  int selected = 0;
  int title = 0;
  int marker = 0;
};

void put_screen_cell(int row, int col, std::uint8_t ch, int attr) {
  if (row < 0 || row > 24 || col < 0 || col > 79) return;
  video_write_cell(video_segment(), static_cast<std::uint16_t>(row * 160 + col * 2),
                   static_cast<std::uint16_t>(ch | (attr & 0xFF) << 8));
}

// The open help window: its geometry and what its top border looked like
// before any title, so that a new title never shows the end of an older one.
class HelpWindow {
 public:
  HelpWindow(const HelpDefinition& def, const Look& look) : def_(def), look_(look) {
    handle_ = win_open(def.top, def.left, def.bottom, def.right, def.border_type, look.window,
                       look.window);
    if (handle_ == 0) return;
    win_inside_rect(handle_, inside_);
    top_line_ = video_read_cell(video_segment(),
                                static_cast<std::uint16_t>(def.top * 160 + (def.left + 1) * 2));
  }
  ~HelpWindow() {
    if (handle_ != 0) win_close();
  }
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  bool open() const { return handle_ != 0; }
  int handle() const { return handle_; }
  int rows() const { return inside_.bottom - inside_.top + 1; }
  int cols() const { return inside_.right - inside_.left + 1; }

  void title(std::string_view text) {
    if (!def_.titles_on || def_.border_type == kBorderNone) return;
    for (int col = def_.left + 1; col < def_.right; ++col) {
      put_screen_cell(def_.top, col, static_cast<std::uint8_t>(top_line_ & 0xFF), top_line_ >> 8);
    }
    win_title(text, kTitleCentre, look_.title);
  }

  // The page markers on the bottom border: which of PgUp and PgDn work.
  void markers(bool first, bool last) {
    if (def_.border_type == kBorderNone) return;
    std::string text;
    if (first && last) {
      text.assign(10, static_cast<char>(kBorderLine));
    } else if (!first && !last) {
      text = "PgUp/PgDn";
    } else {
      text.assign(kMarkerShortColumn - kMarkerColumn, static_cast<char>(kBorderLine));
      text += first ? "PgDn" : "PgUp";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int col = kMarkerColumn + static_cast<int>(i);
      if (col > def_.left && col < def_.right) {
        put_screen_cell(def_.bottom, col, static_cast<std::uint8_t>(text[i]), look_.marker);
      }
    }
  }

  // A message in the text attribute, then a key.
  void message(const std::string& text) {
    win_clear(look_.window);
    win_text_attr(look_.text);
    win_puts(text);
    kbd_get();
  }

 private:
  const HelpDefinition& def_;
  const Look& look_;
  int handle_ = 0;
  WinRect inside_;
  std::uint16_t top_line_ = 0;
};

// Puts back everything help_show changed, in reverse order.
class Restore {
 public:
  explicit Restore(int category) : category_(category) {
    hotkeys_ = kbd_hotkeys_take();
    mouse_level_ = mouse_support(kMouseKeysOnly);
    if (mouse_level_ != kMouseKeysOnly && mouse_visible()) {
      mouse_hide();
      pointer_hidden_ = true;
    }
    cursor_hidden_ = cur_hidden();
    cursor_ = cur_read();
    cur_hide();
  }
  ~Restore() {
    cur_goto(cursor_.row, cursor_.col);
    if (!cursor_hidden_) cur_show();
    mouse_support(mouse_level_);
    if (pointer_hidden_) mouse_show();
    kbd_hotkeys_restore(std::move(hotkeys_));
    win_help_category_set(category_);
  }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  int category_;
  KbdHotkeySaved hotkeys_;
  int mouse_level_ = kMouseKeysOnly;
  bool pointer_hidden_ = false;
  bool cursor_hidden_ = true;
  CurPos cursor_;
};

void draw_page(HelpWindow& window, const Page& page, const std::vector<PageLink>& links,
               const Look& look) {
  win_clear(look.window);
  for (std::size_t row = 0; row < page.rows.size() && static_cast<int>(row) < window.rows();
       ++row) {
    win_print_at(static_cast<int>(row), 0, look.text, page.rows[row]);
  }
  for (const PageLink& link : links) win_print_at(link.row, link.col, look.item, link.name);
  window.markers(page.index == 0, page.last);
}

// The cross-references that can be seen and chosen: inside the window,
// with a text to show.
std::vector<PageLink> visible_links(const Page& page, const HelpWindow& window) {
  std::vector<PageLink> links;
  for (const PageLink& link : page.links) {
    if (link.row < window.rows() && link.col < window.cols() && !link.name.empty())
      links.push_back(link);
  }
  return links;
}

struct LinkResult {
  enum Kind { Chosen, Key } kind = Key;
  int index = 0;  // Chosen: the link
  int key = 0;    // Key: the key the page goes on with (PgUp, PgDn, ESC)
};

// The page's cross-references run as a kit menu over their own text: the
// bar on the first one, the arrows move it, ENTER or a link's first letter
// chooses. PgUp (not on the first page) and PgDn (not on the last) are bound
// for the menu's run: they note themselves and queue ESC, which ends the
// menu; the page then acts on them. ESC ends the menu and then help.
LinkResult run_links(const std::vector<PageLink>& links, const Page& page, const Look& look,
                     int window) {
  int page_key = 0;
  const auto note_key = [&page_key](int key) {
    page_key = key;
    kbd_push(keys::Esc);
  };
  if (page.index > 0) kbd_hotkey_set(keys::PgUp, note_key);
  if (!page.last) kbd_hotkey_set(keys::PgDn, note_key);
  menu_begin_in(window);
  for (std::size_t i = 0; i < links.size(); ++i) {
    menu_item(links[i].row, links[i].col, links[i].name,
              static_cast<unsigned char>(links[i].name[0]), static_cast<int>(i));
  }
  menu_end(0, kMenuAcross | kMenuUpDown | kMenuWrap, 0, kMenuTextLeft, look.item, look.item,
           look.item, look.selected);
  const int tag = menu_get();
  kbd_hotkey_set(keys::PgUp, nullptr);
  kbd_hotkey_set(keys::PgDn, nullptr);
  if (tag >= 0) return {LinkResult::Chosen, tag, 0};
  return {LinkResult::Key, 0, page_key != 0 ? page_key : keys::Esc};
}

// Shows the pages of the category whose first line is at offset until ESC.
void show_pages(HelpFile& file, std::uint32_t offset, HelpWindow& window, const Look& look) {
  int wanted = 0;
  bool redraw = true;
  Page page;
  std::vector<PageLink> links;
  for (;;) {
    if (redraw) {
      page = file.page(offset, wanted);
      links = visible_links(page, window);
      draw_page(window, page, links, look);
      redraw = false;
    }
    int key = 0;
    if (!links.empty()) {
      const LinkResult result = run_links(links, page, look, window.handle());
      if (result.kind == LinkResult::Chosen) {
        const std::string& name = links[result.index].name;
        if (const auto entry = file.find(std::string_view(name))) {
          window.title("[ " + entry->name + " ]");
          offset = entry->offset;
        } else {
          window.message("Help category not found:  " + name + std::string(kPressAKey));
        }
        wanted = 0;
        redraw = true;
        continue;
      }
      key = result.key;
    } else {
      key = kbd_get();
    }
    if (key == keys::Esc) {
      kbd_clear();
      return;
    }
    if (key == keys::PgUp && page.index > 0) {
      wanted = page.index - 1;
      redraw = true;
    } else if (key == keys::PgDn && !page.last) {
      wanted = page.index + 1;
      redraw = true;
    }
  }
}

// The category F1 shows: the current one unless it is 0 and the stack holds
// a non-zero one.
int category_to_show(int current) {
  const HelpState& s = state();
  if (current != 0 || s.top < 0) return current;
  for (int i = s.top; i >= 0; --i) {
    if (s.stack[i] != 0) return s.stack[i];
  }
  return 0;
}

}  // namespace
}  // namespace help

void help_show() {
  using namespace help;
  const HelpDefinition& def = state().definition;
  if (!def.defined) return;
  const int remembered = win_help_category();
  Restore restore(remembered);

  Look look;
  look.window = win_mono_attr(def.window_attr);
  look.text = win_mono_attr(def.text_attr);
  look.item = win_mono_attr(def.item_attr);
  look.selected = win_mono_attr(def.selected_attr);
  look.title = win_mono_attr((def.window_attr & 0xF0) | 0x0E);
  look.marker = win_mono_attr(kMarkerAttr);

  HelpWindow window(def, look);
  if (!window.open()) return;
  window.title(help_titles[0]);
  if (def.open_routine) def.open_routine();

  const int category = category_to_show(remembered);
  if (category == 0) {
    window.message("No help category defined." + std::string(kPressAKey));
    return;
  }
  auto file = HelpFile::open(platform::data_file_path(def.file_name));
  if (!file) {
    window.message("Help file not found:  " + def.file_name + std::string(kPressAKey));
    return;
  }
  const auto entry = file->find(static_cast<std::uint16_t>(category));
  if (!entry) {
    window.message("Help category not found:  " + std::to_string(category) +
                   std::string(kPressAKey));
    return;
  }
  if (category < static_cast<int>(kHelpCategoryCount) && !help_titles[category].empty()) {
    window.title(help_titles[category]);
  }
  show_pages(*file, entry->offset, window, look);
}
