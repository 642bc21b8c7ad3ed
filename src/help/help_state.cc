// The help definition and the category stack (help.h). Refused pushes and
// pops leave the state exactly as it was.
#include "help/help_state.h"

#include <cctype>
#include <filesystem>

#include "platform/bios_keys.h"
#include "platform/os/state_reset.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace help {

// Upper-cases the base name only: on Linux the directory part of a path
// keeps its case.
std::string upper_base_name(const char* file_name) {
  std::filesystem::path path(file_name);
  std::string base = path.filename().string();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (path.parent_path() / base).string();
}

HelpState& state() {
  static HelpState the_state;
  return the_state;
}

namespace {
// No help defined and an empty stack. The hot key and the current category
// belong to the window kit, which resets them itself.
const platform::StateReset help_state([] { state() = HelpState{}; });
}  // namespace

void define_default() {
  help_define("PLANIFEX.HLP", platform::keys::F1, 4, 0x0E, 0x0E, 0x74);
  help_window(3, 8, 23, 72, 1, 1);
  help_category_set(1);
}

int current_category() { return win_help_category(); }
int stack_depth() { return state().top + 1; }
int stack_entry(int depth) { return depth >= 0 && depth <= state().top ? state().stack[depth] : 0; }

}  // namespace help

using help::state;

void help_define(const char* file_name, int hot_key, int window_attr, int text_attr, int item_attr,
                 int selected_attr, std::function<void()> open_routine) {
  help::HelpDefinition& def = state().definition;
  if (def.defined && def.hot_key != 0) kbd_hotkey_set(def.hot_key, nullptr);
  if (file_name == nullptr) {
    def.defined = false;
    def.file_name.clear();
    def.hot_key = 0;
    def.open_routine = nullptr;
    state().top = -1;
    win_help_category_set(0);
    return;
  }
  def.defined = true;
  def.file_name = help::upper_base_name(file_name);
  def.hot_key = hot_key;
  def.window_attr = window_attr;
  def.text_attr = text_attr;
  def.item_attr = item_attr;
  def.selected_attr = selected_attr;
  def.open_routine = std::move(open_routine);
  if (hot_key != 0) kbd_hotkey_set(hot_key, [](int) { help_show(); });
}

void help_window(int top, int left, int bottom, int right, int border_type, int titles_on) {
  help::HelpDefinition& def = state().definition;
  def.top = top;
  def.left = left;
  def.bottom = bottom;
  def.right = right;
  def.border_type = border_type;
  def.titles_on = titles_on != 0;
}

void help_category_set(int category) {
  win_help_category_set(static_cast<std::uint16_t>(category));
}

int help_push(int category) {
  help::HelpState& s = state();
  if (s.top >= help::kStackSize - 1) return -1;
  s.stack[++s.top] = static_cast<std::uint16_t>(category);
  return 0;
}

int help_push_current() { return help_push(win_help_category()); }

int help_enter(int category) {
  const int pushed = help_push_current();
  help_category_set(category);
  return pushed;
}

int help_pop() {
  help::HelpState& s = state();
  if (s.top < 0) return -1;
  help_category_set(s.stack[s.top--]);
  return 0;
}

int help_drop() {
  help::HelpState& s = state();
  if (s.top < 0) return -1;
  --s.top;
  return 0;
}
