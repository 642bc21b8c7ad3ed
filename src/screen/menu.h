// Menus of the window kit: items placed at window positions, each with a
// select letter, a tag, an optional handler, hot key, help category and
// description line; a selection bar moved with the arrow keys.
//
// Building a menu: menu_begin opens its window (callers may give it a title
// or write into it), menu_item adds items (menu_item_text and
// menu_item_hooks apply to the item added last), menu_end sets how it looks
// and where the bar starts, menu_get runs it and closes its window. Menus
// nest: a handler may build and run another menu.
//
// Running: the arrows move the bar along the layout of the items (Left/Right
// to the neighbour on the same row, Up/Down to the nearest item on the row
// above or below), Home/End to the first/last item; the select letter (either
// case, also with Alt) or ENTER chooses; an item's hot key chooses it from
// anywhere; ESC and the right mouse button give -1; a left click on an item
// chooses it. While an item is current its description is shown and its help
// category is the kit's current one (F1 shows it).
#pragma once

#include <functional>
#include <string_view>

// Item flags.
inline constexpr int kMenuItemDisabled = 1;  // shown, but the bar skips it

// Layout flags of menu_end (layout code 7 = all three).
inline constexpr int kMenuAcross = 1;  // Left/Right move along a row
inline constexpr int kMenuUpDown = 2;  // Up/Down move between rows
inline constexpr int kMenuWrap = 4;    // moves past the last item go to the first and back

// Text positions of menu_end: where the item text sits in a wider bar.
inline constexpr int kMenuTextLeft = 0;
inline constexpr int kMenuTextCentre = 1;
inline constexpr int kMenuTextRight = 2;

// Runs when the item is chosen, with the item's tag. Returns 0 to keep the
// menu running (the bar stays; keys the handler pushed are read next), or
// non-zero to end the menu, which then returns the tag. An item without
// handler ends the menu at once.
using MenuHandler = std::function<int(int tag)>;
// Runs when the bar arrives on the item (before) or leaves it (after).
using MenuHook = std::function<void(int tag)>;

// Opens the menu window (as win_open) and starts a new definition.
// Returns the window handle, 0 on failure.
int menu_begin(int top, int left, int bottom, int right, int border_type, int border_attr,
               int attr);
// Starts a new definition in a window that is already open (items placed
// over text it shows, such as cross-references of a help page); menu_get
// then leaves the window open and the items drawn in the item attribute.
int menu_begin_in(int window);
// Adds an item at an inside position of the menu window. The select letter is
// shown in the hot-key attribute where it first occurs in the text (exact
// case first, then either case). Returns 0 or an error number.
int menu_item(int row, int col, std::string_view text, int select_letter, int tag, int flags = 0,
              MenuHandler handler = {}, int hotkey = 0, int help_category = 0);
// The last item's description, shown at row/col of the menu window in attr
// while the item is current (and blanked when it stops being). A description
// longer than the rest of the row goes on at the start of the next rows.
int menu_item_text(int row, int col, int attr, std::string_view description);
int menu_item_hooks(MenuHook before, MenuHook after);
// Ends the definition: the bar starts on the item tagged initial_tag (the
// first choosable item if none is); bar_width 0 makes the bar as wide as
// each item's text; text_position places the text in a wider bar.
int menu_end(int initial_tag, int layout, int bar_width, int text_position, int item_attr,
             int hotkey_attr, int disabled_attr, int bar_attr);
// Runs the menu last defined, closes its window and returns the chosen tag,
// -1 on ESC (or when no menu is defined).
int menu_get();
