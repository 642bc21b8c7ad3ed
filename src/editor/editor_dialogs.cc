// The editor's two small windows of its own: the help screen (F1) and the
// erase confirmation (F3). Both are EditWindows drawn over the text and
// closed before they return, giving back what they covered.
#include <string_view>

#include "editor/editor_state.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace editor {

namespace {

// Waits with the clock hook, so that the caller's clock keeps being served while the help is up.
int wait_any_key(const EditorSession& session) { return kbd_get_with(session.hooks.clock_show); }

}  // namespace

void help_screen(const EditorSession& session) {
  static constexpr std::string_view kLines[] = {
      "\n ^B    = Go to bottom of screen          F1  = Help\n",
      " ^T    = Go to top of screen             F2  = Abort Find\n",
      " ^Home = Go to beginning of file         F3  = Erase Buffer\n",
      " Home  = Go to beginning of line         F4  = Format Paragraph\n",
      " ^End  = Go to end of file               F5  = Begin Block\n",
      " End   = Go to end of line               F6  = End Block\n",
      " ^Y    = Delete line                     F7  = Move Block\n",
      " ^D    = Delete word                     F8  = Copy Block\n",
      " ^A    = Set Alarm using this line       F9  = Delete Block\n",
      " ^F    = Toggle Auto Format              F10 = Unmark\n",
      " ALT-E = Extended ASCII character",
  };
  EditWindow* help = ewin_create(5, 7, 15, 68);
  // Without a window there is nothing to show, and F1 then returns without waiting for a key.
  if (help == nullptr) return;
  // The order matters: setting all slots after the border and title would overwrite their own
  // colours.
  ewin_set_colour(help, kEwinAllSlots, 3, 0, 0);
  ewin_set_colour(help, kEwinBorderSlot, 4, 14, 0);
  ewin_set_colour(help, kEwinTitleSlot, 4, 14, 0);
  ewin_set_title(help, "[ Press any key to return to the editor ]");
  ewin_show(help);
  // The precision passes each view's length, since a string_view need not end in a null character.
  for (std::string_view line : kLines)
    ewin_printf(help, "%.*s", static_cast<int>(line.size()), line.data());
  // The key is read and dropped, so it is neither typed nor run as a command.
  wait_any_key(session);
  ewin_close(help);
}

bool erase_confirmed() {
  EditWindow* ask = ewin_create(28, 11, 4, 24);
  // A question that cannot be shown counts as no, which keeps the text.
  if (ask == nullptr) return false;
  ewin_set_colour(ask, kEwinAllSlots, 4, 14, 0);
  ewin_show(ask);
  ewin_printf(ask, " Erase text window\n Are you sure? (y/n)");
  int answer = 0;
  // Only y or n, in either case, ends the loop: 'Y' is lowered to 'y' first, and other keys are
  // read and dropped.
  while (answer != 'y' && answer != 'n') {
    answer = bios_read_key();
    if (answer >= 'A' && answer <= 'Z') answer += 'a' - 'A';
  }
  ewin_close(ask);
  return answer == 'y';
}

}  // namespace editor
