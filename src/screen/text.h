// Small text helpers for fixed-width fields padded with blanks.
#pragma once

#include <string>
#include <string_view>

// Removes trailing blanks; returns the new length.
int text_trim(std::string& text);
// Pads with blanks or cuts to exactly length characters.
void text_set_length(std::string& text, int length);
// Deletes the character at pos; the rest moves left and a blank enters at the
// end (the length stays). Nothing happens for pos outside the text.
void text_shift_left(std::string& text, int pos);
// Inserts a blank at pos; the rest moves right and the last character is
// lost (the length stays).
void text_shift_right(std::string& text, int pos);
// True when the text is empty or all blanks.
bool text_is_blank(std::string_view text);
// Replaces every `from` by `to`; returns how many were replaced.
int text_replace_char(std::string& text, char from, char to);
