// Help: the F1 help window over the help file PLANIFEX.HLP, its definition,
// the current help category and the category stack.
//
// The current category is the window kit's (win_help_category: the active
// window's), so the categories that menus and entry forms make current while
// an item or field is current are the ones F1 shows. The stack holds 20
// entries; a push onto a full stack and a pop or drop from an empty one are
// refused and change nothing (result -1, else 0).
#pragma once

#include <cstdint>
#include <functional>

// Sets the help definition: the file (its name upper-cased; looked for each
// time help is shown), the hot key bound to help_show through the kit, and
// the attributes of window and border, text, cross-reference items and the
// selected cross-reference (each passed through the kit's monochrome mapping
// when shown); open_routine, when given, runs after the help window opens.
// A null file name removes the definition and the hot key, empties the
// stack and makes category 0 current.
void help_define(const char* file_name, int hot_key, int window_attr, int text_attr, int item_attr,
                 int selected_attr, std::function<void()> open_routine = {});
// Where the help window goes (screen coordinates, border included) and
// whether it shows titles.
void help_window(int top, int left, int bottom, int right, int border_type, int titles_on);

// Makes the category current (for the active window).
void help_category_set(int category);
// Pushes the current category, then makes the given one current.
int help_enter(int category);
int help_push_current();
// Pushes the given number; the current category stays.
int help_push(int category);
// Makes the top of the stack current and removes it.
int help_pop();
// Removes the top of the stack without making it current.
int help_drop();
// The F1 handler, run by the key reader: the help window with the pages of
// the current category (or the topmost non-zero one of the stack).
void help_show();

namespace help {

inline constexpr int kStackSize = 20;

// The start-up definition: PLANIFEX.HLP on F1, window rows 3-23 and columns
// 8-72 with a double border and titles, window attribute 4, text 0x0E,
// cross-references 0x0E, the selected one 0x74; category 1 current.
void define_default();

// The state, for the screens that show it and for tests.
int current_category();
int stack_depth();
int stack_entry(int depth);  // 0 = bottom of the stack

}  // namespace help
